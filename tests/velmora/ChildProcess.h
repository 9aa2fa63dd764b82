// A program started by a test, with its own environment changes, its output in files, and a
// hard deadline: a run that outlives it is killed, so no test waits on a hung program, and
// it is killed with the test process too.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace velmora::testing {

struct ProgramRun {
    int mStatus = -1;       // exit status; -1 when it did not exit by itself
    bool mTimedOut = false; // killed at the deadline
    std::string mOut;
    std::string mErr;
};

// Environment changes for the child: a value sets the variable, none removes it.
using Environment = std::map<std::string, std::optional<std::string>>;

class ChildProcess {
public:
    // Starts `arguments` (the program first). Standard output and error go to the files;
    // `passedDescriptor` (when 0 or more) is handed to the child as descriptor 3.
    ChildProcess(const std::vector<std::string>& arguments, const Environment& environment,
                 const std::filesystem::path& out, const std::filesystem::path& err,
                 int passedDescriptor = -1);
    ~ChildProcess(); // kills the child if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return mPid > 0; }
    bool running();
    // The exit status once it has exited within `seconds` (-1 for a signal), else none.
    std::optional<int> waitFor(double seconds);
    void kill();

private:
    pid_t mPid = -1;
    std::optional<int> mStatus;
};

// Runs a program to its end or the deadline and collects its output.
ProgramRun runProgram(const std::vector<std::string>& arguments, const Environment& environment,
                      double deadlineSeconds);

// The velmora program of this build.
std::string velmoraProgram();

// Settings every run of the game in a test gets: the connectivity probe asks a closed port on
// this machine, so no test sends anything beyond loopback.
std::vector<std::string> loopbackSettings();

} // namespace velmora::testing
