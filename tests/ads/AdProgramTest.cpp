// The velmora program's side of the ads: the ad manager turns the log off when it starts,
// and --verbose keeps it on for whoever is looking into a problem.
#include "ChildProcess.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

constexpr double PROGRAM_DEADLINE = 120.0;

ProgramRun runGame(const TemporaryFolder& folder, bool verbose) {
    std::vector<std::string> command = {velmoraProgram(), "--headless", "--data-dir",
                                        (folder.path() / "data").string(), "--run-for", "1",
                                        // A service but no identifier for the secondary network.
                                        "--set", "ads.address=http://127.0.0.1:9"};
    if (verbose) {
        command.push_back("--verbose");
    }
    for (const std::string& setting : loopbackSettings()) {
        command.push_back(setting);
    }
    return runProgram(command, {}, PROGRAM_DEADLINE);
}

TEST(AdProgramTest, TheLogGoesQuietOnceTheAdsStartUnlessVerbose) {
    TemporaryFolder folder;
    const ProgramRun quiet = runGame(folder, false);
    ASSERT_FALSE(quiet.mTimedOut);
    EXPECT_EQ(quiet.mStatus, 0) << quiet.mErr;
    EXPECT_EQ(quiet.mErr.find("ads:"), std::string::npos) << quiet.mErr;

    const ProgramRun verbose = runGame(folder, true);
    ASSERT_FALSE(verbose.mTimedOut);
    EXPECT_EQ(verbose.mStatus, 0) << verbose.mErr;
    EXPECT_NE(verbose.mErr.find("ads: the secondary network has no app identifier"), std::string::npos)
        << verbose.mErr;
}

} // namespace
} // namespace velmora::testing
