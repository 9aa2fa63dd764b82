// An advertising network whose answers the test gives: loads wait until the test answers
// them (answer), shows are written down with their callbacks so the test can end the view
// as a player would (close, earn). For the ad manager's choices and pacing, which need no
// service; everything that talks to the house-ad service is tested against the real one.
#pragma once

#include "ads/AdNetwork.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velmora::testing {

class ScriptedAdNetwork : public AdNetwork {
public:
    void initialise(Started done) override { mStarted = std::move(done); }
    bool initialised() const override { return mInitialised; }

    void load(const std::string& placement, Loaded done, BannerSize size = {}) override {
        mLoads.push_back(placement);
        mPending[placement] = std::move(done);
        mReady[placement] = false;
        if (placement == placement::BANNER) {
            mBannerSize = size;
        }
    }
    bool ready(const std::string& placement) const override {
        const auto found = mReady.find(placement);
        return found != mReady.end() && found->second;
    }
    bool show(const std::string& placement, AdShowCallbacks callbacks) override {
        mShows.push_back(placement);
        if (!ready(placement) || mFailShows) {
            return false;
        }
        if (placement != placement::BANNER) {
            mReady[placement] = false;
        }
        mVisible[placement] = true;
        mCallbacks[placement] = std::move(callbacks);
        return true;
    }
    void hide(const std::string& placement) override { mVisible[placement] = false; }

    // The test's side.
    void start(bool ok) {
        mInitialised = ok;
        if (mStarted) {
            mStarted(ok);
        }
    }
    // Answers the pending load of the placement; false when none was pending.
    bool answer(const std::string& placement, bool loaded) {
        const auto found = mPending.find(placement);
        if (found == mPending.end()) {
            return false;
        }
        Loaded done = std::move(found->second);
        mPending.erase(found);
        mReady[placement] = loaded;
        if (loaded) {
            done(LoadedAd{placement, placement + "-fill-" + std::to_string(++mFills), "house"});
        } else {
            done(std::nullopt);
        }
        return true;
    }
    bool pending(const std::string& placement) const { return mPending.count(placement) > 0; }
    void earn(const std::string& placement) { mCallbacks.at(placement).onRewardEarned(); }
    void close(const std::string& placement, bool completed) {
        mVisible[placement] = false;
        AdShowCallbacks callbacks = std::move(mCallbacks.at(placement));
        mCallbacks.erase(placement);
        if (callbacks.onClosed) {
            callbacks.onClosed(completed);
        }
    }
    bool visible(const std::string& placement) const {
        const auto found = mVisible.find(placement);
        return found != mVisible.end() && found->second;
    }
    int showsOf(const std::string& placement) const {
        int count = 0;
        for (const std::string& shown : mShows) {
            count += shown == placement ? 1 : 0;
        }
        return count;
    }
    int loadsOf(const std::string& placement) const {
        int count = 0;
        for (const std::string& loaded : mLoads) {
            count += loaded == placement ? 1 : 0;
        }
        return count;
    }

    std::vector<std::string> mLoads;
    std::vector<std::string> mShows;
    BannerSize mBannerSize; // asked for by the last banner load
    bool mFailShows = false;

private:
    Started mStarted;
    bool mInitialised = false;
    int mFills = 0;
    std::map<std::string, Loaded> mPending;
    std::map<std::string, bool> mReady;
    std::map<std::string, bool> mVisible;
    std::map<std::string, AdShowCallbacks> mCallbacks;
};

} // namespace velmora::testing
