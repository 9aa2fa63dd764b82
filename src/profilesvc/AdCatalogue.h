// The creatives the house-ad service can serve: the game's own promotions, painted at
// start, plus the pictures listed in an optional creatives folder. Each has a kind, a
// click address and a flag for test creatives (served only to test requests).
//
// The folder holds PNG files and a "creatives.csv" naming them, one row each:
//   file,kind,click,test
//   spring-tournament.png,interstitial,https://example.org/spring,0
// kind is banner, interstitial or rewarded; test is 0 (or empty) or 1.
#pragma once

#include "profilesvc/AdFormats.h"
#include "profilesvc/Picture.h"

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace velmora::profilesvc {

struct Creative {
    std::string mName;
    CreativeKind mKind = CreativeKind::Banner;
    bool mTest = false;
    std::string mClick;
    int mWidth = 0;
    int mHeight = 0;
    Bytes mPng;
};

class AdCatalogue {
public:
    void add(Creative creative);

    // Reads the folder's creatives.csv and its pictures; messages for what was skipped.
    std::vector<std::string> addFolder(const std::filesystem::path& folder);

    const Creative* find(std::string_view name) const;

    // A random creative of the kind among the test or the real ones; null when none.
    const Creative* pick(CreativeKind kind, bool test, std::mt19937_64& random) const;

    std::size_t size() const { return mCreatives.size(); }

private:
    std::vector<Creative> mCreatives;
};

} // namespace velmora::profilesvc
