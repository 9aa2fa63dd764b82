// Starting, watching and killing the programs a test runs.
#include "ChildProcess.h"
#include "TemporaryFolder.h"

#include "engine/AtomicFile.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velmora::testing {

// Forks a program with its output redirected to files, polls it against a deadline and kills it
// when it overstays. The constructor sets mPid; running() collects an ended child without blocking
// and keeps its result in mStatus, which then stops any further wait or signal on that process id.
// runProgram() joins these steps into one whole run.
ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const Environment& environment,
                           const std::filesystem::path& out, const std::filesystem::path& err,
                           int passedDescriptor) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // Taken before the fork: if the parent dies before prctl takes effect, no death signal
    // follows, and only a changed getppid() shows it.
    const pid_t parent = getpid();
    mPid = fork();
    // A failed fork returns here too, with mPid at -1, which started() reports as false.
    if (mPid != 0) {
        return;
    }
    // The child: only calls that are safe after fork, then exec. It ends with the test, also
    // when the test itself dies before it could kill it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
        _exit(127);
    }
    for (const auto& [name, value] : environment) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nothing = open("/dev/null", O_RDONLY);
    if (outFile < 0 || errFile < 0 || nothing < 0) {
        _exit(127);
    }
    dup2(nothing, 0);
    dup2(outFile, 1);
    dup2(errFile, 2);
    if (passedDescriptor >= 0) {
        // Must follow the dup2 calls for 1 and 2: an output file may itself have been opened as
        // descriptor 3, which this replaces.
        dup2(passedDescriptor, 3);
    }
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output copied from
    // the test process.
    _exit(127);
}

ChildProcess::~ChildProcess() {
    kill();
}

bool ChildProcess::running() {
    if (mPid <= 0 || mStatus) {
        return false;
    }
    int status = 0;
    const pid_t done = waitpid(mPid, &status, WNOHANG);
    if (done == mPid) {
        mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }
    // 0 means still running; an error counts as not running and leaves mStatus empty.
    return done == 0;
}

std::optional<int> ChildProcess::waitFor(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Polled: waitpid has no timeout, and the test must never block past its deadline.
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return mStatus;
}

void ChildProcess::kill() {
    // Asking running() first keeps the status of a child that has already ended, and makes a
    // second call, such as the destructor's, do nothing.
    if (running()) {
        ::kill(mPid, SIGKILL);
        int status = 0;
        waitpid(mPid, &status, 0);
        mStatus = -1;
    }
}

ProgramRun runProgram(const std::vector<std::string>& arguments, const Environment& environment,
                      double deadlineSeconds) {
    TemporaryFolder folder;
    const auto out = folder.path() / "out";
    const auto err = folder.path() / "err";
    ProgramRun run;
    {
        // The inner scope ends the child before its files are read, also after a timeout.
        ChildProcess child(arguments, environment, out, err);
        const std::optional<int> status = child.waitFor(deadlineSeconds);
        run.mTimedOut = !status;
        run.mStatus = status.value_or(-1);
    }
    run.mOut = engine::readWholeFile(out).value_or("");
    run.mErr = engine::readWholeFile(err).value_or("");
    return run;
}

std::string velmoraProgram() {
    return std::string(VELMORA_BINARY_DIR) + "/apps/velmora/velmora";
}

std::vector<std::string> loopbackSettings() {
    return {"--set", "probe.address=http://127.0.0.1:9/"};
}

} // namespace velmora::testing
