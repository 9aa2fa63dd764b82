// A seat's identity in a networked room; seats that are not people get one made up
// locally with the same fields.
#pragma once

#include <map>
#include <string>

namespace velmora {

struct NetPlayer {
    bool mIsLocal = false;
    int mActorNumber = 0;
    std::string mNickName;
    std::map<std::string, std::string> mProperties;
};

}  // namespace velmora
