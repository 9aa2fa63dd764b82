// Paints the game's pictures and synthesises its sounds once, at start, into the app's
// sprite and clip libraries (app.context<SpriteLibrary>(), app.context<AudioClipLibrary>()).
// Call registerGameArt(app) before the first scene is drawn; the parts can be registered
// alone (a test of the card alone needs only the card art). A picture or clip the library
// refuses is logged and counted, never fatal: the scene then draws a plain rectangle.
// Painting runs on a few short-lived threads; the libraries are only touched by the caller.
#pragma once

#include "engine/App.h"
#include "scenes/art/ArtCatalogue.h"

#include <string>
#include <vector>

namespace velmora::scenes::art {

struct ArtReport {
    int mSprites = 0;                 // sprites added
    int mClips = 0;                   // clips added
    std::vector<std::string> mErrors; // what the libraries refused

    ArtReport& operator+=(const ArtReport& other);
};

ArtReport registerCardArt(engine::App& app);
ArtReport registerTableArt(engine::App& app);
ArtReport registerTitleArt(engine::App& app);
// The six built-in profile pictures.
ArtReport registerPictureArt(engine::App& app);
// "card_deal", "card_draw", "card_drop".
ArtReport registerCardSounds(engine::App& app);

// All of the above.
ArtReport registerGameArt(engine::App& app);

} // namespace velmora::scenes::art
