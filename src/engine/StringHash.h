// A hash for maps keyed by std::string that can be searched with a std::string_view
// without making a string first.
#pragma once

#include <functional>
#include <string_view>

namespace velmora::engine {

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

} // namespace velmora::engine
