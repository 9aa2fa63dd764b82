// The font files text is measured and drawn with: DejaVu Sans, regular and bold.
#pragma once

#include <filesystem>

namespace velmora::engine {

struct FontFiles {
    std::filesystem::path mRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::filesystem::path mBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

} // namespace velmora::engine
