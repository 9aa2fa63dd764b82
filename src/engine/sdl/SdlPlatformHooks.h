// What the window program tells the game about its platform: the physical display the
// window is on (size in pixels and density, for the banner size) and a browser for web
// links. Without these the app keeps its headless defaults (DisplayMetrics.h, WebLinks.h).
#pragma once

#include <SDL.h>

namespace velmora::engine {

class App;
struct DisplayMetrics;

// The display of the window; false (metrics unchanged) when SDL cannot tell.
bool readDisplayMetrics(SDL_Window* window, DisplayMetrics& metrics);

void installPlatformHooks(App& app, SDL_Window* window);

} // namespace velmora::engine
