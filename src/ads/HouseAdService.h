// The requests our house-ad service understands and the reading of its answers:
//
//   GET <address>/ads/v1/fill?network=&format=&app=&unit=&test=0|1
//       -> {"fill":true,"fillId","creative","format","image","width","height","click",
//           "duration","test"} or {"fill":false}
//   GET <image>[?width=&height=]                   the creative's picture (PNG)
//   GET <address>/ads/v1/event?fillId=&kind=impression|click|complete
//
// Answers come from outside the game, so every field is checked before it is used: a
// fill that lacks a field, names another format or points its picture at anything but
// an http(s) address is refused as a whole; a click address that is not http(s) only
// drops the click.
#pragma once

#include "ads/AdNetwork.h"

#include <string>
#include <string_view>

namespace velmora {

// Percent-encodes everything but unreserved characters, for one query value.
std::string queryValue(std::string_view text);

struct HouseAdQuery {
    std::string mNetwork; // "primary" or "secondary"
    std::string mFormat;
    std::string mApp;
    std::string mUnit;
    bool mTest = false;
};

std::string fillAddress(std::string_view service, const HouseAdQuery& query);
std::string eventAddress(std::string_view service, std::string_view fillId, std::string_view kind);
// The picture at the size a banner is drawn at; full-screen creatives come at their own size.
std::string pictureAddress(std::string_view image, const BannerSize* size);

struct HouseAdFill {
    std::string mFillId;
    std::string mCreative;
    std::string mFormat;
    std::string mImage;
    std::string mClick; // empty: the ad leads nowhere
    int mWidth = 0;
    int mHeight = 0;
    double mDuration = 0.0; // seconds before it can be closed; a rewarded view's length
    bool mTest = false;
};

struct FillAnswer {
    enum class Kind { Filled, NoFill, Refused };
    Kind mKind = Kind::Refused;
    HouseAdFill mFill;  // when Filled
    std::string mError; // when Refused: why
    std::string mNote;  // when Filled: something that was dropped (a bad click address)
};

FillAnswer readFillAnswer(std::string_view body, std::string_view expectedFormat);

} // namespace velmora
