// An advertising network served by our own house-ad service over HTTP: a load asks the
// service to fill the placement, downloads the creative's picture and decodes it into a
// sprite; a show puts the matching view in the ad layer and reports the impression, the
// clicks and (for rewarded views) the completed view back to the service. Both the
// primary and the secondary network are one of these, set up with their own name, app
// identifier and units (HouseAdNetworks.h).
//
// Any failure (no service, an error answer, no fill, a fill that does not check out, a
// picture that cannot be fetched or decoded) only leaves the placement without an ad and
// writes one log line; the answer to a load always comes later on the main thread.
#pragma once

#include "ads/AdNetwork.h"
#include "ads/HouseAdService.h"
#include "engine/Handle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace velmora {

namespace engine {
class App;
struct HttpResponse;
} // namespace engine

class BannerAdView;
class ModalAdView;

struct HouseAdSetup {
    std::string mNetwork; // the name the service knows it by: "primary" or "secondary"
    std::string mService; // the service's address; empty: none configured
    std::string mApp;
    bool mTest = false;
    std::map<std::string, std::string> mUnits; // placement -> unit identifier
};

class HouseAdNetwork : public AdNetwork {
public:
    HouseAdNetwork(engine::App& app, HouseAdSetup setup);
    ~HouseAdNetwork() override;

    void initialise(Started done) override;
    bool initialised() const override { return mInitialised; }
    void load(const std::string& placement, Loaded done, BannerSize size = {}) override;
    bool ready(const std::string& placement) const override;
    bool show(const std::string& placement, AdShowCallbacks callbacks) override;
    void hide(const std::string& placement) override;

    const HouseAdSetup& setup() const { return mSetup; }
    // Requests sent to the service and not answered yet (tests wait on it).
    int requestsInFlight() const { return mInFlight; }
    // The fill the placement holds or showed last, if any.
    const HouseAdFill* lastFill(const std::string& placement) const;
    // The view on screen for the placement, if any.
    ModalAdView* openView(const std::string& placement) const;
    BannerAdView* bannerView(const std::string& placement) const;

private:
    struct Slot {
        std::uint64_t mGeneration = 0; // answers for an older load are dropped
        bool mLoaded = false;          // an ad waits to be shown (banners: once loaded, for good)
        bool mImpressionSent = false;
        HouseAdFill mFill;
        std::string mSprite;
        BannerSize mBannerSize;
        engine::Handle<BannerAdView> mBanner;
        engine::Handle<ModalAdView> mModal;
    };

    void requestFill(const std::string& placement, std::uint64_t generation, Loaded done);
    void requestPicture(const std::string& placement, std::uint64_t generation, HouseAdFill fill, Loaded done);
    void finishLoad(const std::string& placement, std::uint64_t generation, const std::string& bytes,
                    Loaded done);
    void fail(const std::string& placement, const std::string& why, Loaded done);
    void get(const std::string& address, std::function<void(const engine::HttpResponse&)> answered);
    void report(const std::string& fillId, const char* kind);
    void followClick(const HouseAdFill& fill, const AdShowCallbacks& callbacks);
    void forget(Slot& slot);
    bool showBanner(Slot& slot, AdShowCallbacks callbacks);
    bool showModal(const std::string& placement, Slot& slot, AdShowCallbacks callbacks);
    std::string logName(const std::string& placement) const;

    engine::App& mApp;
    HouseAdSetup mSetup;
    std::map<std::string, Slot> mSlots;
    bool mInitialised = false;
    int mInFlight = 0;
    std::shared_ptr<int> mAlive = std::make_shared<int>(0); // answers after the network is gone are dropped
};

} // namespace velmora
