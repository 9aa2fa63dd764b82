// The velmora-services program: it serves until SIGTERM and then exits 0, imports CSV
// files (refusing a bad one with the line at fault), and fails with a message when it
// cannot listen.
#include "ListeningProcess.h"
#include "RawConnection.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace velmora::testing {
namespace {

// The velmora-services program of this build.
class ServicesProcess : public ListeningProcess {
public:
    // Runs the built program as a separate process, so the tests see what a user or service
    // manager sees: arguments, output, signals and exit codes. Error output goes to a file that
    // the tests read for messages.
    ServicesProcess(const std::vector<std::string>& arguments, const std::string& errorFile)
        : ListeningProcess(std::string(VELMORA_BINARY_DIR) + "/apps/velmora-services/velmora-services",
                           arguments, errorFile) {}
};

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::json randomPlayers(int port) {
    // When no server answers, the result is null with size 0, so the caller's size check fails
    // instead of the helper crashing.
    httplib::Client client("127.0.0.1", port);
    const auto answer = client.Get("/webserver/Rummy_Server.php?command=getRandomPlayers&id=1");
    return answer ? nlohmann::json::parse(answer->body, nullptr, false)["Profiles"]["player"] : nlohmann::json();
}

class ProgramTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder, so databases and error files are not shared between tests.
    TemporaryFolder mFolder{"velmora-services-program-"};
    std::string database() const { return (mFolder.path() / "p.db").string(); }
    std::string errors() const { return (mFolder.path() / "err.txt").string(); }
};

TEST_F(ProgramTest, ServesUntilSigtermThenExitsCleanly) {
    // Port 0 lets the system choose a free port, and waitForPort() returns the real one.
    ServicesProcess program({"--port", "0", "--db", database()}, errors());
    const int port = program.waitForPort();
    ASSERT_GT(port, 0) << readFile(errors());
    EXPECT_EQ(randomPlayers(port).size(), 3u);
    program.signal(SIGTERM);
    // Exit code 0 shows that the program handled the signal and ended by itself.
    EXPECT_EQ(program.wait(), 0);
    EXPECT_NE(readFile(errors()).find("SIGTERM"), std::string::npos);
}

TEST_F(ProgramTest, SigtermEndsTheProgramWhileAClientIsStillDrippingItsRequest) {
    ServicesProcess program({"--port", "0", "--db", database(), "--quiet"}, errors());
    const int port = program.waitForPort();
    ASSERT_GT(port, 0) << readFile(errors());
    // One answer first, so the connection is surely accepted; then half of the next request.
    RawConnection dripping(port);
    ASSERT_TRUE(dripping.send("GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_EQ(RawConnection::statuses(dripping.receive(std::chrono::seconds(5), 1)), std::vector<int>{404});
    ASSERT_TRUE(dripping.send("GET /webserver/Rummy_Server.php HTTP/1.1\r\nX-Slow: a"));
    const auto start = std::chrono::steady_clock::now();
    program.signal(SIGTERM);
    // A request under way has the stop deadline of 5 s to finish (this one never does);
    // its own head deadline of 10 s must not hold the stop.
    EXPECT_TRUE(dripping.closedWithin(std::chrono::seconds(8)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(program.wait(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
}

TEST_F(ProgramTest, ImportsACsvFileAndRefusesABadOne) {
    std::ofstream(mFolder.path() / "good.csv") << "name,score\nAsha,10\nBela,20\n";
    std::ofstream(mFolder.path() / "bad.csv") << "name,score\nCaro,30\nDina,many\n";
    {
        ServicesProcess import({"import", (mFolder.path() / "good.csv").string(), "--db", database()}, errors());
        EXPECT_EQ(import.readLine(), "imported 2 profiles into " + database() + "\n");
        EXPECT_EQ(import.wait(), 0);
    }
    {
        ServicesProcess import({"import", (mFolder.path() / "bad.csv").string(), "--db", database()}, errors());
        EXPECT_EQ(import.wait(), 1);
        EXPECT_NE(readFile(errors()).find("line 3"), std::string::npos) << readFile(errors());
    }
    {
        // A failed import into a file that did not exist leaves no database behind.
        const std::string fresh = (mFolder.path() / "fresh.db").string();
        ServicesProcess import({"import", (mFolder.path() / "bad.csv").string(), "--db", fresh}, errors());
        EXPECT_EQ(import.wait(), 1);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            EXPECT_FALSE(std::filesystem::exists(fresh + suffix)) << suffix;
        }
    }
    ServicesProcess program({"--port", "0", "--db", database(), "--quiet"}, errors());
    const int port = program.waitForPort();
    ASSERT_GT(port, 0) << readFile(errors());
    const nlohmann::json players = randomPlayers(port); // id 1 is Asha: only Bela is left
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]["name"], "Bela");
    program.signal(SIGINT);
    EXPECT_EQ(program.wait(), 0);
}

TEST_F(ProgramTest, APortInUseIsAClearFailure) {
    ServicesProcess first({"--port", "0", "--db", database(), "--quiet"}, errors());
    const int port = first.waitForPort();
    ASSERT_GT(port, 0);
    const std::string secondErrors = (mFolder.path() / "second.txt").string();
    // The second process has its own database and error file, so the port is the only thing the
    // two compete for.
    ServicesProcess second({"--port", std::to_string(port), "--db", (mFolder.path() / "q.db").string()}, secondErrors);
    // A result of 0 means the program never began to listen. It then exits with 1, as a refused
    // import does.
    EXPECT_EQ(second.waitForPort(), 0);
    EXPECT_EQ(second.wait(), 1);
    EXPECT_NE(readFile(secondErrors).find("cannot listen"), std::string::npos) << readFile(secondErrors);
}

} // namespace
} // namespace velmora::testing
