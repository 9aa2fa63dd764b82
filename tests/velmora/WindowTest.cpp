// The real window under a virtual X display: a table started from the command line, a
// scripted drag that draws the stock's card, and leaving through the quit dialogs (the
// table's, then the title's) with status 0; and a screenshot of the window itself. Skipped
// when Xvfb cannot start here. Every program run has a hard deadline and is killed past it.
#include "ChildProcess.h"
#include "PictureCheck.h"
#include "TemporaryFolder.h"

#include "engine/AtomicFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <memory>
#include <sstream>

namespace velmora::testing {
namespace {

constexpr const char* XVFB = "/usr/bin/Xvfb";
constexpr int XVFB_START_MS = 15000;
constexpr double WINDOW_DEADLINE = 90.0;

// An Xvfb server on a display number it picks itself (-displayfd), for one test.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::filesystem::path& folder) {
        if (access(XVFB, X_OK) != 0) {
            mProblem = "Xvfb is not installed (Debian package xvfb)";
            return;
        }
        int channel[2] = {-1, -1};
        if (pipe2(channel, O_CLOEXEC) != 0) {
            mProblem = "no pipe for Xvfb's display number";
            return;
        }
        mServer = std::make_unique<ChildProcess>(
            std::vector<std::string>{XVFB, "-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp"},
            Environment{}, folder / "xvfb.out", folder / "xvfb.err", channel[1]);
        close(channel[1]);
        std::string number;
        pollfd wait{channel[0], POLLIN, 0};
        char byte = 0;
        while (poll(&wait, 1, XVFB_START_MS) > 0 && read(channel[0], &byte, 1) == 1 && byte != '\n') {
            number += byte;
        }
        close(channel[0]);
        if (number.empty()) {
            mProblem = "Xvfb did not start: " + engine::readWholeFile(folder / "xvfb.err").value_or("");
            mServer.reset();
            return;
        }
        mDisplay = ":" + number;
    }

    bool ready() const { return !mDisplay.empty(); }
    const std::string& problem() const { return mProblem; }

    // What the game needs to open its window here: the display, no sound device, and no
    // leak report for allocations the system's X and D-Bus libraries keep until exit.
    Environment environment() const {
        return {{"DISPLAY", mDisplay},
                {"WAYLAND_DISPLAY", std::nullopt},
                {"SDL_AUDIODRIVER", std::string("dummy")},
                {"ASAN_OPTIONS", std::string("detect_leaks=0")}};
    }

private:
    std::unique_ptr<ChildProcess> mServer; // killed with the display
    std::string mDisplay;
    std::string mProblem;
};

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        display = std::make_unique<VirtualDisplay>(folder.path());
        if (!display->ready()) {
            GTEST_SKIP() << "no virtual display: " << display->problem();
        }
    }

    std::vector<std::string> game(std::vector<std::string> arguments) const {
        std::vector<std::string> line = {velmoraProgram(), "--software", "--data-dir",
                                         (folder.path() / "data").string()};
        line.insert(line.end(), arguments.begin(), arguments.end());
        for (const std::string& setting : loopbackSettings()) {
            line.push_back(setting);
        }
        return line;
    }

    TemporaryFolder folder;
    std::unique_ptr<VirtualDisplay> display;
};

TEST_F(Window, AScriptedDragDrawsACardAndTheQuitDialogsEndTheGame) {
    const auto script = folder.path() / "play.script";
    const auto trace = folder.path() / "trace.jsonl";
    // The local seat has the first turn (about 2.7 s in): drag the stock's card to the right
    // end of the hand, then leave the table and quit from the title scene.
    ASSERT_FALSE(engine::writeFileAtomically(script, "5.0 drag -120 80 475 -320\n"
                                                     "8.0 back\n"
                                                     "9.0 tap-object Canvas/quitDialog/yesButton\n"
                                                     "11.0 back\n"
                                                     "12.0 tap-object Canvas/quitDialog/yesButton\n"));
    const ProgramRun run = runProgram(game({"--scene", "GameScene4P", "--mode", "offline", "--players", "2",
                                            "--seed", "5", "--script", script.string(), "--trace",
                                            trace.string()}),
                                      display->environment(), WINDOW_DEADLINE);
    ASSERT_FALSE(run.mTimedOut) << "the game did not quit by itself: " << run.mErr;
    EXPECT_EQ(run.mStatus, 0) << run.mErr;

    std::istringstream lines(engine::readWholeFile(trace).value_or(""));
    std::string text;
    bool drew = false;
    while (std::getline(lines, text)) {
        const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        if (line.is_object() && line.value("ev", "") == "draw" && line.value("seat", 0) == 1) {
            drew = true;
            EXPECT_EQ(line.value("from", ""), "stock");
            EXPECT_GE(line.value("t", 0.0), 5.0);
            EXPECT_LT(line.value("t", 0.0), 8.0);
        }
    }
    EXPECT_TRUE(drew) << "the scripted drag drew no card";
    // The title scene came up (it saves the launch counter) before the game quit.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "data" / "preferences.json"));
}

TEST_F(Window, AScreenshotSavesTheWindowsFrame) {
    const auto file = folder.path() / "window.png";
    const ProgramRun run = runProgram(game({"--screenshot", file.string(), "--at", "1.5"}),
                                      display->environment(), WINDOW_DEADLINE);
    ASSERT_FALSE(run.mTimedOut);
    ASSERT_EQ(run.mStatus, 0) << run.mErr;
    std::string error;
    const std::optional<Screenshot> shot = Screenshot::load(file, &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->width(), 1280);
    EXPECT_EQ(shot->height(), 720);
    // The title's background fills the letterboxed picture, not a cleared black window.
    const Pixel middle = shot->average({0.0f, -420.0f}, 4.0f);
    EXPECT_GT(int(middle.r) + int(middle.g) + int(middle.b), 60) << middle;
}

} // namespace
} // namespace velmora::testing
