/*
 * Builds a fixed set of ad pictures, one thread per entry of a static message table.
 * paintHouseCreatives picks the banner or fullscreen painter by the entry's kind. Either painter
 * starts from a felt cloth and lays sprites and captions over it from back to front, so the order
 * of the calls decides what covers what. The PNG then goes into the result slot with the message's
 * index. The threads share the table, the text painter and the result vector, and all of them are
 * joined before the vector is returned.
 */
#include "profilesvc/HouseCreatives.h"

#include "scenes/art/ArtColours.h"
#include "scenes/art/AvatarPainter.h"
#include "scenes/art/ButtonPainter.h"
#include "scenes/art/FeltPainter.h"
#include "scenes/art/PanelPainter.h"

#include <algorithm>
#include <thread>

namespace velmora::profilesvc {

namespace {

using scenes::art::Rgba;

// Taken by value so that the pixel buffer can be moved into the picture instead of copied; a
// caller passes a temporary or gives its sprite up.
Picture fromSprite(engine::Sprite sprite) { return {sprite.mWidth, sprite.mHeight, std::move(sprite.mPixels)}; }

// Blends a sprite (straight alpha) over the picture with its top left corner at (left, top).
void place(Picture& picture, const engine::Sprite& sprite, int left, int top) {
    for (int y = 0; y < sprite.mHeight; ++y) {
        for (int x = 0; x < sprite.mWidth; ++x) {
            const int px = left + x;
            const int py = top + y;
            // Clips pixel by pixel, so a sprite may hang over an edge, even with a negative left
            // or top, without touching memory outside the picture.
            if (px < 0 || py < 0 || px >= picture.mWidth || py >= picture.mHeight) {
                continue;
            }
            const std::uint8_t* above = &sprite.mPixels[(static_cast<std::size_t>(y) * sprite.mWidth + x) * 4];
            std::uint8_t* below = &picture.mPixels[(static_cast<std::size_t>(py) * picture.mWidth + px) * 4];
            const unsigned alpha = above[3];
            for (int channel = 0; channel < 3; ++channel) {
                // The two weights add up to 255, so the result stays within a byte: 200 at alpha
                // 128 over 100 gives (25600 + 12700) / 255 = 150. The alpha beneath plays no part
                // in the colour, which suits an opaque background.
                below[channel] = static_cast<std::uint8_t>((above[channel] * alpha + below[channel] * (255 - alpha)) / 255);
            }
            // An opaque pixel beneath stays opaque: alpha + 255 * (255 - alpha) / 255 is 255 for
            // any alpha.
            below[3] = static_cast<std::uint8_t>(alpha + below[3] * (255 - alpha) / 255);
        }
    }
}

// mName, mKind and mTest are passed on to the Creative unchanged, while the three texts end up
// only as painted pixels.
struct Message {
    std::string mName;
    CreativeKind mKind;
    bool mTest;
    std::string mHeadline;
    std::string mLine;    // under the headline (fullscreen only)
    std::string mButton;  // the call to action
};

// The local static is built on the first call, and the language makes that initialisation
// thread-safe. The reference stays valid afterwards, so the painter threads can read the table
// without a lock. Its order is also the order of the returned creatives.
const std::vector<Message>& messages() {
    static const std::vector<Message> all{
        {"friends-banner", CreativeKind::Banner, false, "Play with friends", "", "PLAY"},
        {"invite-banner", CreativeKind::Banner, false, "Invite a friend to your table", "", "INVITE"},
        {"friends-interstitial", CreativeKind::Interstitial, false, "Play with friends",
         "Share a four-digit code and meet at one table", "PLAY NOW"},
        {"invite-interstitial", CreativeKind::Interstitial, false, "Invite a friend",
         "Tap PLAY WITH FRIENDS and send your table's code", "INVITE"},
        {"chips-rewarded", CreativeKind::Rewarded, false, "Thanks for watching",
         "Your chips are on the way: see you at the table", "KEEP PLAYING"},
        {"test-banner", CreativeKind::Banner, true, "Test ad", "", "OK"},
        {"test-interstitial", CreativeKind::Interstitial, true, "Test ad",
         "A test interstitial of the house-ad service", "OK"},
        {"test-rewarded", CreativeKind::Rewarded, true, "Test ad",
         "A test rewarded video of the house-ad service", "OK"},
    };
    return all;
}

Picture paintBanner(const Message& message, const TextPainter& text) {
    Picture picture = fromSprite(scenes::art::paintCloth(scenes::art::tableFeltStyle(), BANNER_WIDTH, BANNER_HEIGHT));
    // 90 - 16 = 74, which leaves 8 pixels free above and below the avatars.
    const int pictureSize = BANNER_HEIGHT - 16;
    for (int index = 0; index < 3; ++index) {
        // The step of 56 is 18 less than the width, so each avatar overlaps the one before it: the
        // left edges are 10, 66 and 122, showing avatars 0, 2 and 4.
        place(picture, scenes::art::paintAvatar(index * 2, pictureSize), 10 + index * (pictureSize - 18), 8);
    }
    const int buttonWidth = 150;
    const int buttonHeight = 56;
    // 728 - 150 - 14 = 564; the headline's right limit is derived from this edge too.
    const int buttonLeft = BANNER_WIDTH - buttonWidth - 14;
    place(picture, scenes::art::paintButton(scenes::art::greenButton(), buttonWidth, buttonHeight), buttonLeft,
          (BANNER_HEIGHT - buttonHeight) / 2);
    text.drawCentred(picture, message.mButton, buttonLeft + buttonWidth / 2.0f, BANNER_HEIGHT / 2.0f,
                     text.fitting(message.mButton, 28.0f, buttonWidth - 24.0f), {});
    // The headline gets what the avatars and the button leave free. The last avatar ends at 196,
    // the text area runs from 208 to 548, and the headline is centred at 378 with 340 pixels to
    // fit into.
    const float textLeft = 10.0f + 3 * (pictureSize - 18) + 30.0f;
    const float textRight = buttonLeft - 16.0f;
    text.drawCentred(picture, message.mHeadline, (textLeft + textRight) / 2.0f, BANNER_HEIGHT / 2.0f,
                     text.fitting(message.mHeadline, 36.0f, textRight - textLeft), {255, 226, 140});
    return picture;
}

// Serves interstitials and rewarded creatives alike; the kind changes just the choice of avatars
// and the button colours.
Picture paintFullscreen(const Message& message, const TextPainter& text) {
    Picture picture =
        fromSprite(scenes::art::paintCloth(scenes::art::tableFeltStyle(), FULLSCREEN_WIDTH, FULLSCREEN_HEIGHT));
    const int panelWidth = 1040;
    const int panelHeight = 560;
    // Centres the panel: left is (1280 - 1040) / 2 = 120 and top is (720 - 560) / 2 = 80. The
    // vertical positions below are offsets from this top.
    const int panelLeft = (FULLSCREEN_WIDTH - panelWidth) / 2;
    const int panelTop = (FULLSCREEN_HEIGHT - panelHeight) / 2;
    place(picture, scenes::art::paintPanel(scenes::art::dialogPanelStyle(), panelWidth, panelHeight), panelLeft,
          panelTop);
    const float centreX = FULLSCREEN_WIDTH / 2.0f;
    text.drawCentred(picture, message.mHeadline, centreX, panelTop + 80.0f,
                     text.fitting(message.mHeadline, 72.0f, panelWidth - 80.0f), {255, 226, 140});
    text.drawCentred(picture, message.mLine, centreX, panelTop + 150.0f,
                     text.fitting(message.mLine, 34.0f, panelWidth - 80.0f), {});
    const int pictureSize = 170;
    const int count = 4;
    const int spacing = 40;
    // The row is 4 * 170 + 3 * 40 = 800 pixels wide, so it starts at 240 and ends at 1040, inside
    // the panel.
    const int rowLeft = (FULLSCREEN_WIDTH - (count * pictureSize + (count - 1) * spacing)) / 2;
    for (int index = 0; index < count; ++index) {
        // Rewarded creatives show avatars 1, 2, 3, 4 and the others 0, 5, 4, 3. Multiplying by 5
        // modulo 6 steps backwards, so no avatar repeats within a row.
        const int avatar = message.mKind == CreativeKind::Rewarded ? index + 1 : (index * 5) % 6;
        place(picture, scenes::art::paintAvatar(avatar, pictureSize), rowLeft + index * (pictureSize + spacing),
              panelTop + 200);
    }
    const int buttonWidth = 360;
    const int buttonHeight = 96;
    const int buttonLeft = (FULLSCREEN_WIDTH - buttonWidth) / 2;
    // 80 + 560 - 96 - 40 = 504, which clears the avatar row ending at 450.
    const int buttonTop = panelTop + panelHeight - buttonHeight - 40;
    const auto colours = message.mKind == CreativeKind::Rewarded ? scenes::art::amberButton() : scenes::art::greenButton();
    place(picture, scenes::art::paintButton(colours, buttonWidth, buttonHeight), buttonLeft, buttonTop);
    text.drawCentred(picture, message.mButton, centreX, buttonTop + buttonHeight / 2.0f,
                     text.fitting(message.mButton, 44.0f, buttonWidth - 40.0f), {});
    return picture;
}

} // namespace

std::vector<Creative> paintHouseCreatives(const TextPainter& text, const std::string& clickAddress) {
    const std::vector<Message>& all = messages();
    // Sized in full before a thread starts, so each thread assigns to its own existing element.
    // Appending from the threads would need a lock and could move elements while others write
    // them.
    std::vector<Creative> creatives(all.size());
    // One short-lived thread per picture: painting the felt is the slow part of start-up.
    std::vector<std::thread> painters;
    for (std::size_t index = 0; index < all.size(); ++index) {
        // The index is captured by value because the loop goes on changing it; the rest is
        // captured by reference and outlives the threads thanks to the joins below. The text
        // painter is used by several threads at once, so its const methods must allow that.
        painters.emplace_back([&, index] {
            const Message& message = all[index];
            const Picture picture = message.mKind == CreativeKind::Banner ? paintBanner(message, text)
                                                                          : paintFullscreen(message, text);
            creatives[index] = {message.mName, message.mKind, message.mTest, clickAddress,
                                picture.mWidth, picture.mHeight, encodePng(picture)};
        });
    }
    // Destroying a thread that is still joinable ends the program, and the lambdas refer to locals
    // of this function, so the joins must come before the return.
    for (std::thread& painter : painters) {
        painter.join();
    }
    return creatives;
}

} // namespace velmora::profilesvc
