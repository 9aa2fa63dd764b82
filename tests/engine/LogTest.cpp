// A log whose lines go to another: a backend's own log joins the app's, and falls silent
// while the app's log is switched off.
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace velmora::engine {
namespace {

TEST(LogTest, AForwardedLogWritesIntoItsTargetOnlyWhileTheTargetIsOn) {
    std::vector<std::pair<LogLevel, std::string>> lines;
    Log app("velmora");
    app.setSink([&lines](LogLevel level, std::string_view text) { lines.emplace_back(level, std::string(text)); });
    Log window("window");
    window.forwardTo(app);

    window.write(LogLevel::Warning, "no GPU; drawing in software");
    app.setEnabled(false);
    window.write(LogLevel::Info, "unheard");
    app.setEnabled(true);
    window.write(LogLevel::Error, "lost the window");

    const std::vector<std::pair<LogLevel, std::string>> expected = {
        {LogLevel::Warning, "no GPU; drawing in software"}, {LogLevel::Error, "lost the window"}};
    EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace velmora::engine
