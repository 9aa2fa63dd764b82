// How the service programs stop. SIGINT and SIGTERM are blocked before the server starts
// its threads, which inherit the mask, so only the main thread takes them, in one sigwait.
// SIGPIPE is ignored: a peer that hangs up mid-write never ends the process.
#pragma once

#include <csignal>
#include <pthread.h>

namespace velmora::app {

class StopSignals {
public:
    StopSignals() {
        sigemptyset(&mSignals);
        sigaddset(&mSignals, SIGINT);
        sigaddset(&mSignals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &mSignals, nullptr);
        std::signal(SIGPIPE, SIG_IGN);
    }

    // Waits for SIGINT or SIGTERM and names the one that came.
    const char* wait() {
        int signal = 0;
        sigwait(&mSignals, &signal);
        return signal == SIGTERM ? "SIGTERM" : "SIGINT";
    }

private:
    sigset_t mSignals;
};

} // namespace velmora::app
