// The window draws text as wide and as tall as the engine measures it (within a pixel or
// two of hinting), so a layout made headless holds on screen.
#include "engine/Log.h"
#include "engine/TextMetrics.h"
#include "engine/sdl/TextRasterizer.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace velmora::engine {
namespace {

TEST(TextAgreementTest, RenderedLinesAreAsLargeAsMeasured) {
    Log log("test");
    log.setEnabled(false);
    TextMetrics metrics(log);
    TextRasterizer rasterizer(log);
    for (const char* text :
         {"OK", "Please check your internet connection and try again.",
          "Congratulations, you got a bonus of 5000 chips", "WRONG SHOW", "+$42"}) {
        for (const int size : {20, 36, 60}) {
            for (const bool bold : {false, true}) {
                SCOPED_TRACE(std::string(text) + " at " + std::to_string(size) +
                             (bold ? " bold" : ""));
                SurfacePointer line = rasterizer.render(text, size, bold);
                ASSERT_NE(line, nullptr);
                const float width = metrics.lineWidth(text, static_cast<float>(size), bold);
                EXPECT_NEAR(static_cast<float>(line->w), width, std::max(3.0f, width * 0.03f));
                EXPECT_NEAR(static_cast<float>(line->h),
                            metrics.lineHeight(static_cast<float>(size), bold), 2.0f);
            }
        }
    }
}

} // namespace
} // namespace velmora::engine
