// Helpers for the window backend's tests: the dummy drivers, an app whose log lines are
// kept, an offscreen picture to draw its scene into, plain coloured objects, and pixel
// counts over areas.
#pragma once

#include "engine/App.h"
#include "engine/Image.h"
#include "engine/SpriteLibrary.h"
#include "engine/sdl/OffscreenCanvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velmora::engine::testing {

// SDL's dummy drivers: a window and an audio device without a display or a sound card.
// Set over whatever the environment says, for this test process only.
inline void useDummyDrivers() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
}

// Runs with the painter given as the test's parameter (software, or SDL's renderer).
class DrawingTest : public ::testing::TestWithParam<PainterKind> {
protected:
    // Half the reference size: fast, and the letterbox mapping takes part in every test.
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 540;

    void SetUp() override {
        mApp.log().setSink([this](LogLevel, std::string_view line) { mLines.emplace_back(line); });
        std::string error;
        mCanvas = OffscreenCanvas::create(kWidth, kHeight, mApp.log(), &error, GetParam());
        ASSERT_NE(mCanvas, nullptr) << error;
    }

    SpriteLibrary& sprites() { return mApp.context<SpriteLibrary>(); }

    SceneObject& rectangle(const std::string& name, Vector2 position, Vector2 size, Color colour,
                           SceneObject* parent = nullptr) {
        SceneObject& object = mApp.createObject(name, parent);
        object.setLocalPosition({position.x, position.y, 0.0f});
        object.setSize(size);
        object.addComponent<Image>().mColor = colour;
        return object;
    }

    void draw() { mCanvas->draw(mApp.scene(), sprites()); }

    Pixel at(float x, float y) const { return mCanvas->pixelAt({x, y}); }

    // Pixels that are not black in a rectangle of reference units (centre and size).
    int litPixels(Vector2 centre, Vector2 size) const {
        const Letterbox box = Letterbox::fit(kWidth, kHeight);
        const Vector2 topLeft = box.toWindow({centre.x - size.x / 2, centre.y + size.y / 2});
        const Vector2 bottomRight = box.toWindow({centre.x + size.x / 2, centre.y - size.y / 2});
        int lit = 0;
        for (int y = static_cast<int>(topLeft.y); y < static_cast<int>(bottomRight.y); ++y) {
            for (int x = static_cast<int>(topLeft.x); x < static_cast<int>(bottomRight.x); ++x) {
                const Pixel p = mCanvas->pixel(x, y);
                if (p.r + p.g + p.b > 60) {
                    ++lit;
                }
            }
        }
        return lit;
    }

    App mApp{"drawing test"};
    std::vector<std::string> mLines;
    std::unique_ptr<OffscreenCanvas> mCanvas;
};

inline constexpr Color kRed{255, 0, 0, 255};
inline constexpr Color kGreen{0, 255, 0, 255};
inline constexpr Color kBlue{0, 0, 255, 255};
inline constexpr Color kWhite{255, 255, 255, 255};
inline constexpr Pixel kBlack{0, 0, 0, 255};

inline std::string painterName(const ::testing::TestParamInfo<PainterKind>& info) {
    return info.param == PainterKind::Software ? "Software" : "Renderer";
}

#define VELMORA_FOR_BOTH_PAINTERS(suite)                                                      \
    INSTANTIATE_TEST_SUITE_P(Painters, suite,                                                \
                             ::testing::Values(PainterKind::Software, PainterKind::Renderer), \
                             painterName)

inline Pixel opaque(Color colour) {
    return Pixel{colour.r, colour.g, colour.b, 255};
}

} // namespace velmora::engine::testing
