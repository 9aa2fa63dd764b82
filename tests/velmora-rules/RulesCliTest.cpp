// velmora-rules run as a program: the JSON line of each command, and the exit status and
// one-line reason for bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the built command-line program through the shell and compares its exit status, standard
// output and standard error with tables of expected results. runRules starts one process per call
// and returns all three in a ProgramRun; the table tests name the arguments of a failing row
// through SCOPED_TRACE. Good input must give status 0 and a silent error stream, bad input status
// 2 and no output.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Standard output comes back through the pipe; standard error takes the way of a file, because
// popen reads one stream only. The arguments go into the command unquoted, so the shell splits
// them into words and would also interpret any special characters in a row.
ProgramRun runRules(const std::string& arguments) {
    // The process id and the test's name keep this file apart from those of tests running at the
    // same time. current_test_info() is null outside a running test, so call this only while one
    // runs.
    const std::string errFile = ::testing::TempDir() + "velmora-rules-" +
                                std::to_string(getpid()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string command = std::string(VELMORA_BINARY_DIR) +
                                "/apps/velmora-rules/velmora-rules " + arguments + " 2>'" +
                                errFile + "'";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    // The status stays -1, which no test here accepts, so a failed start shows up as a failed
    // test.
    if (pipe == nullptr) {
        return run;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        run.out += buffer;
    }
    // pclose waits for the shell to end, so the error file is complete before it is read below. A
    // program the shell cannot find gives 127 here.
    const int waited = pclose(pipe);
    run.status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
    std::ifstream errors(errFile);
    std::ostringstream text;
    text << errors.rdbuf();
    run.err = text.str();
    std::remove(errFile.c_str());
    return run;
}

TEST(RulesCliTest, PrintsOneJsonLinePerCommand) {
    struct CommandCase {
        const char* arguments;
        const char* json;
    };
    // A card without a suffix belongs to deck 0 and is printed as such: "2C" comes back as "2c:0".
    // In the show row worth 76, the run 3h 4h 5h costs nothing, the two sets count in full as 30
    // each, and the last group adds 10 + 2 + 0 + 4, its 9d being wild beside joker 9c.
    const CommandCase cases[] = {
        {"melds --joker 7d:1 As 2s 3s Qh Kh Ah 5d 5c 5s 9d 10d 7c 4h",
         R"({"melds":[["Ah:0","Kh:0","Qh:0"],["As:0","2s:0","3s:0"],["5s:0","5d:0","5c:0"],)"
         R"(["9d:0","10d:0","7c:0"]],"leftover":["4h:0"]})"},
        {"melds --joker 9c", R"({"melds":[],"leftover":[]})"},
        {"sort --joker 9c:1 Kh 2C 9s pj 9d", R"({"cards":["2c:0","Kh:0","9s:0","9d:0","PJ:0"]})"},
        {"classify --joker 6d:1 5c PJ 7c", R"({"state":"IMPURE_SEQ"})"},
        {"classify --joker 6d:1 Qs Ks As", R"({"state":"PURE_SEQ"})"},
        {"classify --joker 6d:1 8h 8s 8h:1", R"({"state":"NONE"})"},
        {"show --joker 6d:1 3h 4h 5h / 9s PJ Js / Qh Qd Qc / 8h 8s 8d 8c",
         R"({"valid":true,"points":0})"},
        {"show --joker 9c:1 3h 4h 5h / Jh Js Jd / Qh Qs Qd / Kc 2d 9d 4s",
         R"({"valid":false,"points":76})"},
        {"show --joker 9c", R"({"valid":false,"points":80})"},
        {"ai --joker 9d:1 3h 4h 5h 6s 7s 8s Jh Js Jd Kc 2c Qd As 10h",
         R"({"discard":"Kc:0","declare":false})"},
        {"ai --joker 9d:1 --open 6h 3h 4h 5h 6s 7s 8s Jh Js Jd Kc 2c Qd As",
         R"({"take":true,"discard":"Kc:0","declare":false})"},
        {"ai --joker 10d:1 --open 9s Ah 2h 3h 4h 5s 6s 7s 9c 9d 9h Kh Kd PJ",
         R"({"take":true,"discard":"9h:0","declare":true})"},
        // Runs only and no valid show: the costliest card outside the pure runs.
        {"ai --joker 8d Ah Qc:1 Ac:1 Jc:1 2h Qc 8c:1 9c 10c 4h:1 8s:1 7c:1 Kc 6c:1",
         R"({"discard":"Ah:0","declare":false})"},
        // A printed joker as joker card makes the Twos wild.
        {"classify --joker PJ:1 Kc Qc 2s", R"({"state":"IMPURE_SEQ"})"},
        // The show the finder misses: the Eights make a set, the Seven of hearts goes down.
        {"best --joker 2c 7s 8s 9s 6s Ks PJ Js 7h 5h 6h 8d 8h 8c 7h:1",
         R"({"declare":true,"close":"7h:0","groups":[["6s:0","7s:0","8s:0","9s:0"],)"
         R"(["5h:0","6h:0","7h:1"],["Js:0","Ks:0","PJ:0"],["8c:0","8d:0","8h:0"]],"points":0})"},
        {"best --joker 2c 3h 4h 5h 7s 8s PJ 3c 9d Jc Qd Kh 6c 6d",
         R"({"declare":false,"groups":[["3h:0","4h:0","5h:0"],["7s:0","8s:0","PJ:0"],)"
         R"(["3c:0","6c:0","Jc:0","6d:0","9d:0","Qd:0","Kh:0"]],"points":54})"},
        {"best --joker 2c 3h 4h 5h 7s 8s PJ 3c 9d Jc Qd Kh 6c 6d 10h",
         R"({"declare":false,"discard":"Jc:0","groups":[["3h:0","4h:0","5h:0"],)"
         R"(["7s:0","8s:0","PJ:0"],["3c:0","6c:0","6d:0","9d:0","Qd:0","10h:0","Kh:0"]],)"
         R"("points":54})"},
        {"best --joker 9c", R"({"declare":false,"groups":[],"points":80})"},
    };
    for (const CommandCase& commandCase : cases) {
        SCOPED_TRACE(commandCase.arguments);
        const ProgramRun run = runRules(commandCase.arguments);
        EXPECT_EQ(run.status, 0);
        // Compared as text, not as parsed JSON, so the order of keys and cards and the single
        // closing newline count too.
        EXPECT_EQ(run.out, std::string(commandCase.json) + "\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST(RulesCliTest, BadInputNamesTheProblemAndExitsWithTwo) {
    struct BadCase {
        const char* arguments;
        const char* reason;
    };
    // Each reason is a fragment that the error line must contain. "Ah" and "ah:0" clash because
    // case is ignored and a missing deck means 0; the rows for too many cards hold 15.
    const BadCase cases[] = {
        {"melds --joker 9c Ah Xh", "unknown card 'Xh'"},
        {"sort --joker 9c Ah:2", "deck other than 0 or 1"},
        {"classify --joker 9c Ah 5s ah:0", "card Ah:0 is given twice"},
        {"ai --joker 9c --open 5s Ah 5s", "card 5s:0 is given twice"},
        {"melds Ah 2h", "--joker is required"},
        {"shuffle --joker 9c Ah", "unknown command 'shuffle'"},
        {"", "subcommand is required"},
        {"melds --joker 9q Ah", "--joker: unknown card '9q'"},
        {"show --joker 9c Ah / / 2c", "empty group"},
        {"show --joker 9c Ah 2c /", "empty group"},
        {"melds --joker 9c Ah / 2c", "'/' separates groups only for show"},
        {"melds --joker 9c Ah 2h 3h 4h 5h 6h 7h 8h 9h 10h Jh Qh Kh Ac Ad", "more than 14 cards"},
        {"melds --joker 9c --open 2c Ah", "--open"},
        {"best --joker 9c Ah 2h 3h 4h 5h 6h 7h 8h 9h 10h Jh Qh Kh Ac Ad", "more than 14 cards"},
        {"best --joker 9c Ah / 2h", "'/' separates groups only for show"},
    };
    for (const BadCase& badCase : cases) {
        SCOPED_TRACE(badCase.arguments);
        const ProgramRun run = runRules(badCase.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(badCase.reason), std::string::npos) << run.err;
        // The first newline must be the last character, which makes the reason exactly one
        // finished line. For empty text both sides equal npos, so it is the check above that
        // catches a silent failure.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

TEST(RulesCliTest, HelpDescribesEveryCommand) {
    const ProgramRun run = runRules("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* command : {"melds", "sort", "classify", "show", "ai", "best", "--joker", "PJ"}) {
        EXPECT_NE(run.out.find(command), std::string::npos) << command;
    }
}

}  // namespace
