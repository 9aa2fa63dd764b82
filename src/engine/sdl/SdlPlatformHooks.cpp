/*
 * Fills the app's display metrics from SDL and gives its web links a function that opens addresses
 * in the browser, both reached through the app's context.
 */
#include "engine/sdl/SdlPlatformHooks.h"

#include "engine/App.h"
#include "engine/DisplayMetrics.h"
#include "engine/WebLinks.h"

namespace velmora::engine {

bool readDisplayMetrics(SDL_Window* window, DisplayMetrics& metrics) {
    // Without a window the first display is asked.
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    if (display < 0) {
        return false;
    }
    SDL_DisplayMode mode{};
    float diagonalDpi = 0.0f;
    float horizontalDpi = 0.0f;
    float verticalDpi = 0.0f;
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0 ||
        SDL_GetDisplayDPI(display, &diagonalDpi, &horizontalDpi, &verticalDpi) != 0 || !(horizontalDpi > 0.0f)) {
        return false;
    }
    // Written only after every query has succeeded, so a failure leaves the caller's defaults
    // whole; the log line in installPlatformHooks prints those.
    metrics.mWidthPixels = mode.w;
    metrics.mHeightPixels = mode.h;
    metrics.mDpi = horizontalDpi;
    return true;
}

void installPlatformHooks(App& app, SDL_Window* window) {
    DisplayMetrics& metrics = app.context<DisplayMetrics>();
    if (!readDisplayMetrics(window, metrics)) {
        app.log().info("display: size and density unknown ({}); assuming {}x{} at {} dpi", SDL_GetError(),
                       metrics.mWidthPixels, metrics.mHeightPixels, metrics.mDpi);
    }
    // The function stored below outlives this call, so it copies a pointer to the app's log, which
    // must live as long as the links can be opened.
    Log* log = &app.log();
    app.context<WebLinks>().mOpen = [log](const std::string& address) {
        if (SDL_OpenURL(address.c_str()) != 0) {
            log->warn("browser: {} not opened: {}", address, SDL_GetError());
            return false;
        }
        return true;
    };
}

} // namespace velmora::engine
