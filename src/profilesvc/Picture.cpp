/*
 * Converts between picture files and RGBA buffers of four bytes per pixel through the stb
 * libraries. decodePicture forces that layout, and encodePng and scalePicture rely on it, so a
 * buffer must hold exactly width * height * 4 bytes.
 */
#include "profilesvc/Picture.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <cstring>
#include <memory>

namespace velmora::profilesvc {

std::optional<Picture> decodePicture(const Bytes& file, std::string& problem) {
    if (file.empty()) {
        problem = "empty picture file";
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    const int size = static_cast<int>(file.size());
    // Reads just the header, so an oversized picture is refused below before memory is spent on
    // its pixels.
    if (!stbi_info_from_memory(file.data(), size, &width, &height, &channels)) {
        problem = std::string("not a picture: ") + stbi_failure_reason();
        return std::nullopt;
    }
    if (width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE) {
        problem = "picture larger than " + std::to_string(MAX_PICTURE_SIDE) + " pixels";
        return std::nullopt;
    }
    // The final 4 asks for RGBA whatever the file holds; `channels` still reports the file's own
    // count, so it must not be used for the buffer size. The unique_ptr frees stb's buffer even if
    // the copy throws.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(file.data(), size, &width, &height, &channels, 4), stbi_image_free);
    if (!pixels) {
        problem = std::string("picture does not decode: ") + stbi_failure_reason();
        return std::nullopt;
    }
    Picture picture{width, height, {}};
    picture.mPixels.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
    return picture;
}

Bytes encodePng(const Picture& picture) {
    Bytes file;
    // The lambda captures nothing, so that it converts to the C callback stb expects; the output
    // vector travels as the context pointer. Appending keeps the result right however many pieces
    // stb delivers.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<Bytes*>(context);
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            out->insert(out->end(), bytes, bytes + size);
        },
        &file, picture.mWidth, picture.mHeight, 4, picture.mPixels.data(), picture.mWidth * 4);
    return file;
}

Picture scalePicture(const Picture& picture, int width, int height) {
    if (width == picture.mWidth && height == picture.mHeight) {
        return picture;
    }
    Picture scaled{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    // A stride of 0 means tightly packed rows. Channel 3 is named as alpha, so colours are
    // weighted by it and transparent pixels do not bleed into the edges.
    stbir_resize_uint8_srgb(picture.mPixels.data(), picture.mWidth, picture.mHeight, 0,
                            scaled.mPixels.data(), width, height, 0, 4, 3, 0);
    return scaled;
}

std::string pictureMimeType(const Bytes& file) {
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G'};
    // The length is tested first, so that a short file is not read past its end.
    if (file.size() >= 4 && std::memcmp(file.data(), png, 4) == 0) {
        return "image/png";
    }
    if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) {
        return "image/jpeg";
    }
    return {};
}

} // namespace velmora::profilesvc
