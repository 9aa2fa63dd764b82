/*
 * Fills in the app's platform settings from the browser: the display's size and density as
 * numbers, link opening and picture decoding as functions the app can call later. Small script
 * functions ask the browser; decoding runs in C++ and answers nullopt for bytes it cannot read.
 */
#include "engine/web/WebPlatform.h"

#include "engine/App.h"
#include "engine/DisplayMetrics.h"
#include "engine/PictureDecoder.h"
#include "engine/WebLinks.h"

#include <emscripten/emscripten.h>
#include <stb/stb_image.h>

#include <memory>

namespace velmora::engine {

namespace {

EM_JS(int, openInNewTab, (const char* address), {
    return window.open(UTF8ToString(address), "_blank", "noopener") !== null ? 1 : 0;
});

// The screen's size comes in CSS pixels, so 1536 at a ratio of 1.25 gives 1920.
EM_JS(int, screenPixels, (int height), {
    const ratio = window.devicePixelRatio || 1;
    return Math.round((height ? window.screen.height : window.screen.width) * ratio);
});

EM_JS(double, pixelRatio, (), { return window.devicePixelRatio || 1; });

std::optional<Sprite> decodeWithStb(const std::string& bytes) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 asks for RGBA whatever the picture holds, so a 10 by 10 JPEG gives the 400 bytes
    // copied below. The pointer frees stb's memory on either return.
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(bytes.size()), &width, &height, &channels, 4),
        &stbi_image_free);
    if (!pixels) {
        return std::nullopt;
    }
    Sprite sprite;
    sprite.mWidth = width;
    sprite.mHeight = height;
    sprite.mPixels.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
    return sprite;
}

} // namespace

void installWebPlatform(App& app) {
    DisplayMetrics& metrics = app.context<DisplayMetrics>();
    metrics.mWidthPixels = screenPixels(0);
    metrics.mHeightPixels = screenPixels(1);
    // A CSS pixel is 1/96 inch.
    metrics.mDpi = static_cast<float>(96.0 * pixelRatio());
    // The function stored below outlives this call, so it captures a pointer to the log, which
    // must live as long as links can be opened.
    Log* log = &app.log();
    app.context<WebLinks>().mOpen = [log](const std::string& address) {
        if (openInNewTab(address.c_str()) == 0) {
            log->warn("browser: {} not opened (a pop-up blocker?)", address);
            return false;
        }
        return true;
    };
    app.context<PictureDecoder>().mDecode = decodeWithStb;
}

} // namespace velmora::engine
