/*
 * Runs a loop on its own thread that makes queued clients, gives each a round and sleeps until the
 * earliest is due. Other threads only leave makers and flags under the mutex; the client list is
 * local to the loop and needs no lock. The loop ends at once when stopping, or when finishing and
 * no client is left.
 */
#include "ClientThread.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace velmora::sim {

namespace {

// The longest rest between rounds, so new clients and the end are seen soon.
constexpr std::chrono::milliseconds LONGEST_REST{1};

} // namespace

ClientThread::ClientThread(Round round) : mRound(std::move(round)), mThread([this] { run(); }) {}

ClientThread::~ClientThread() {
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    // Joined after the lock is released: the loop needs the mutex to see mStopping, so holding it
    // here would deadlock.
    join();
}

void ClientThread::add(Make make) {
    std::lock_guard lock(mMutex);
    mArriving.push_back(std::move(make));
}

void ClientThread::finishWhenEmpty() {
    std::lock_guard lock(mMutex);
    mFinishing = true;
}

void ClientThread::join() {
    if (mThread.joinable()) {
        mThread.join();
    }
}

void ClientThread::run() {
    std::vector<Slot> clients;
    while (true) {
        std::vector<Make> arriving;
        bool finishing = false;
        {
            std::lock_guard lock(mMutex);
            if (mStopping) {
                break;
            }
            arriving.swap(mArriving);
            finishing = mFinishing;
        }
        // Clients are made outside the lock, so add() never waits for one to be built.
        for (Make& make : arriving) {
            clients.push_back(make());
        }
        SimClock::time_point firstDue = SimClock::now() + LONGEST_REST;
        for (Slot& client : clients) {
            if (client) {
                firstDue = std::min(firstDue, mRound(client));
            }
        }
        // Emptied slots are removed after the loop, since erasing inside it would upset the
        // iteration.
        std::erase_if(clients, [](const Slot& client) { return client == nullptr; });
        if (finishing && clients.empty()) {
            break;
        }
        std::this_thread::sleep_until(firstDue); // returns at once when it is past
    }
    clients.clear(); // on this thread, where they were made
}

} // namespace velmora::sim
