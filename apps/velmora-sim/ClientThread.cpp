#include "ClientThread.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace velmora::sim {

namespace {

// How long a thread rests when none of its clients had a frame due.
constexpr std::chrono::microseconds IDLE_REST{500};

} // namespace

ClientThread::ClientThread(Round round) : mRound(std::move(round)), mThread([this] { run(); }) {}

ClientThread::~ClientThread() {
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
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
        for (Make& make : arriving) {
            clients.push_back(make());
        }
        bool stepped = false;
        for (Slot& client : clients) {
            if (client) {
                stepped = mRound(client) || stepped;
            }
        }
        std::erase_if(clients, [](const Slot& client) { return client == nullptr; });
        if (finishing && clients.empty()) {
            break;
        }
        if (!stepped) {
            std::this_thread::sleep_for(IDLE_REST);
        }
    }
    clients.clear(); // on this thread, where they were made
}

} // namespace velmora::sim
