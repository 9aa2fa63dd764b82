// One of the threads that step the online simulator's clients. Each client lives on one
// thread for good: it is made there, stepped and settled there, and destroyed there, so
// no two threads ever touch the same app (a table's cards also keep a register per
// thread). The clients of different threads share nothing but what the round callback
// guards itself.
#pragma once

#include "SimClient.h"

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::sim {

class ClientThread {
public:
    using Slot = std::unique_ptr<SimClient>;
    // Runs on the thread for each of its clients, round after round; resetting the slot
    // lets the client go. Returns when the client's next frame is due: the thread rests
    // until the first of its clients is due again.
    using Round = std::function<SimClock::time_point(Slot&)>;
    using Make = std::function<Slot()>;

    explicit ClientThread(Round round);
    // Stops the thread (its clients go) and waits for it.
    ~ClientThread();
    ClientThread(const ClientThread&) = delete;
    ClientThread& operator=(const ClientThread&) = delete;

    // The client is made on the thread before its next round.
    void add(Make make);
    // No more clients will come: the thread ends once its clients have all gone.
    void finishWhenEmpty();
    void join();

private:
    void run();

    Round mRound;
    std::mutex mMutex; // guards the three below
    std::vector<Make> mArriving;
    bool mFinishing = false;
    bool mStopping = false;
    std::thread mThread; // last: it starts once everything above is in place
};

} // namespace velmora::sim
