// Pictures as the services hand them out: decoded from PNG or JPEG bytes, scaled to the
// size a request asks for, encoded as PNG. All with stb; a file that does not decode is
// an error value, never a crash.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::profilesvc {

using Bytes = std::vector<std::uint8_t>;

struct Picture {
    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::uint8_t> mPixels; // RGBA, rows top down
};

// Pictures larger than this on either side are refused on input and on request.
inline constexpr int MAX_PICTURE_SIDE = 2048;

std::optional<Picture> decodePicture(const Bytes& file, std::string& problem);

Bytes encodePng(const Picture& picture);

// The picture at width x height (alpha-aware, in sRGB).
Picture scalePicture(const Picture& picture, int width, int height);

// The MIME type of a picture file by its first bytes ("image/png", "image/jpeg"), or empty.
std::string pictureMimeType(const Bytes& file);

} // namespace velmora::profilesvc
