// A server program run by a test as a child process: its standard output read for the
// port it reports, stopped with a signal of the test's choice, its exit
// status collected. A child still running when the object goes is killed, and so is one
// whose test dies first.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace velmora::testing {

class ListeningProcess {
public:
    // Starts `program` with these arguments, standard error into `errorFile`.
    ListeningProcess(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& errorFile) {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        int ends[2];
        if (::pipe(ends) != 0) {
            return;
        }
        const pid_t parent = ::getpid();
        mPid = ::fork();
        if (mPid == 0) {
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) {
                ::_exit(127);
            }
            std::freopen(errorFile.c_str(), "w", stderr);
            ::dup2(ends[1], STDOUT_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(ends[1]);
        mOutput = ::fdopen(ends[0], "r");
    }
    ~ListeningProcess() {
        if (mPid > 0 && !mStatus) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
        }
        if (mOutput) {
            std::fclose(mOutput);
        }
    }
    ListeningProcess(const ListeningProcess&) = delete;
    ListeningProcess& operator=(const ListeningProcess&) = delete;

    // The next line the program prints; empty once it has closed its output.
    std::string readLine() {
        char line[512] = {};
        return mOutput && std::fgets(line, sizeof line, mOutput) ? std::string(line) : std::string();
    }

    // The port of its "listening on ADDRESS:PORT" line; 0 when it ended without one.
    int waitForPort() {
        const std::string line = readLine();
        return line.starts_with("listening on ") ? std::stoi(line.substr(line.rfind(':') + 1)) : 0;
    }

    void signal(int number) { ::kill(mPid, number); }

    // Its exit status once it has ended (-1 when a signal ended it).
    int wait() {
        int status = 0;
        ::waitpid(mPid, &status, 0);
        mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return *mStatus;
    }

private:
    pid_t mPid = -1;
    FILE* mOutput = nullptr;
    std::optional<int> mStatus;
};

} // namespace velmora::testing
