// What the page tells the app about its platform: links open in a new tab, downloaded
// pictures are decoded with stb_image, and the display's size and density are the
// browser's.
#pragma once

namespace velmora::engine {

class App;

void installWebPlatform(App& app);

} // namespace velmora::engine
