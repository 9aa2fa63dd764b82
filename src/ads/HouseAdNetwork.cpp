/*
 * Serves house ads over HTTP, with one slot of state per placement. A load runs in stages: load
 * clears the slot, requestFill asks the service for an ad, requestPicture fetches its image, and
 * finishLoad decodes it and registers it as a sprite, after which ready is true and show may open
 * a view. Each stage either starts the next or ends in fail. Answers arrive later, so they check a
 * liveness token for the network and a generation number for the slot before touching anything.
 * Impressions, clicks and completed views are reported back to the service.
 */
#include "ads/HouseAdNetwork.h"

#include "ads/AdLayer.h"
#include "ads/BannerAdView.h"
#include "ads/InterstitialAdView.h"
#include "ads/RewardedAdView.h"
#include "engine/App.h"
#include "engine/PictureDecoder.h"
#include "engine/SpriteLibrary.h"
#include "engine/WebLinks.h"

#include <utility>

namespace velmora {

namespace {

bool isBanner(const std::string& placement) { return placement == placement::BANNER; }

bool isRewarded(const std::string& placement) {
    return placement == placement::REWARDED || placement == placement::REWARDED_VIDEO;
}

} // namespace

HouseAdNetwork::HouseAdNetwork(engine::App& app, HouseAdSetup setup) : mApp(app), mSetup(std::move(setup)) {}

HouseAdNetwork::~HouseAdNetwork() {
    // Views left on screen outlive the network only until the frame ends.
    for (auto& [placement, slot] : mSlots) {
        if (BannerAdView* banner = slot.mBanner.get()) {
            banner->object().destroy();
        }
        if (ModalAdView* modal = slot.mModal.get()) {
            // The close handler is dropped before the view is closed, so tearing down the network
            // doesn't call the owner's onClosed.
            modal->mOnClose = nullptr;
            modal->closeView(false);
        }
    }
}

std::string HouseAdNetwork::logName(const std::string& placement) const {
    return "ads: " + mSetup.mNetwork + " " + placement;
}

// Needs both a service address and an app identifier. Without them the network stays uninitialised
// and done gets false; in either case the answer is posted to the queue and not given inside this
// call.
void HouseAdNetwork::initialise(Started done) {
    const bool configured = !mSetup.mService.empty() && !mSetup.mApp.empty();
    if (!configured) {
        mApp.log().warn("ads: the {} network has no {} and stays off", mSetup.mNetwork,
                        mSetup.mService.empty() ? "service address" : "app identifier");
    }
    // The weak pointer expires together with the network, so a task that runs after its
    // destruction returns before using this.
    std::weak_ptr<int> alive = mAlive;
    mApp.queue().post([this, alive, configured, done = std::move(done)] {
        if (alive.expired()) {
            return;
        }
        mInitialised = configured;
        if (done) {
            done(configured);
        }
    });
}

// The common path for all requests here: it counts those in flight and drops answers that come
// after the network is gone.
void HouseAdNetwork::get(const std::string& address, std::function<void(const engine::HttpResponse&)> answered) {
    ++mInFlight;
    std::weak_ptr<int> alive = mAlive;
    mApp.http().get(address, [this, alive, answered = std::move(answered)](const engine::HttpResponse& response) {
        if (alive.expired()) {
            return;
        }
        // Counted down before the handler runs, so a request the handler starts, as requestFill's
        // does for the picture, is counted on its own.
        --mInFlight;
        answered(response);
    });
}

void HouseAdNetwork::fail(const std::string& placement, const std::string& why, Loaded done) {
    mApp.log().warn("{}: no ad ({})", logName(placement), why);
    if (done) {
        done(std::nullopt);
    }
}

// Empties the slot for a new load. An open full-screen view is left alone, and so are the
// generation and the last fill, which lastFill can still return.
void HouseAdNetwork::forget(Slot& slot) {
    // The banner goes before its sprite is removed from the library, since its image draws that
    // sprite.
    if (BannerAdView* banner = slot.mBanner.get()) {
        banner->object().destroy();
    }
    slot.mBanner = {};
    if (!slot.mSprite.empty()) {
        mApp.context<engine::SpriteLibrary>().remove(slot.mSprite);
    }
    slot.mSprite.clear();
    slot.mLoaded = false;
    slot.mImpressionSent = false;
}

void HouseAdNetwork::load(const std::string& placement, Loaded done, BannerSize size) {
    Slot& slot = mSlots[placement];
    forget(slot);
    // Each load takes the next number, and later stages compare it with the slot's. If a second
    // load starts while the first is waiting, the slot holds 2, so the answer for 1 is dropped and
    // the first load's done is not called.
    const std::uint64_t generation = ++slot.mGeneration;
    slot.mBannerSize = size;

    std::string missing;
    const auto unit = mSetup.mUnits.find(placement);
    if (mSetup.mService.empty()) {
        missing = "no service address";
    } else if (mSetup.mApp.empty()) {
        missing = "no app identifier";
    } else if (unit == mSetup.mUnits.end() || unit->second.empty()) {
        missing = "no unit identifier";
    }
    // A missing setting is known at once, yet it is reported through the queue, because callers
    // count on no answer coming from inside load.
    if (!missing.empty()) {
        std::weak_ptr<int> alive = mAlive;
        mApp.queue().post([this, alive, placement, missing, done = std::move(done)] {
            if (!alive.expired()) {
                fail(placement, missing, done);
            }
        });
        return;
    }
    requestFill(placement, generation, std::move(done));
}

void HouseAdNetwork::requestFill(const std::string& placement, std::uint64_t generation, Loaded done) {
    // load has already checked that the placement has a unit, which at() relies on.
    const HouseAdQuery query{mSetup.mNetwork, placement, mSetup.mApp, mSetup.mUnits.at(placement), mSetup.mTest};
    get(fillAddress(mSetup.mService, query),
        [this, placement, generation, done = std::move(done)](const engine::HttpResponse& response) {
            if (mSlots[placement].mGeneration != generation) {
                return; // a newer load took over
            }
            if (!response.ok) {
                // A request that failed without an error text is explained by the response's body
                // instead.
                fail(placement, "the service did not fill: " + (response.error.empty() ? response.body : response.error),
                     done);
                return;
            }
            FillAnswer answer = readFillAnswer(response.body, placement);
            if (answer.mKind == FillAnswer::Kind::NoFill) {
                fail(placement, "no fill", done);
                return;
            }
            if (answer.mKind == FillAnswer::Kind::Refused) {
                fail(placement, "the fill is refused: " + answer.mError, done);
                return;
            }
            // A note comes with a usable fill: it is logged and the load goes on.
            if (!answer.mNote.empty()) {
                mApp.log().warn("{}: {}", logName(placement), answer.mNote);
            }
            requestPicture(placement, generation, std::move(answer.mFill), done);
        });
}

void HouseAdNetwork::requestPicture(const std::string& placement, std::uint64_t generation, HouseAdFill fill,
                                    Loaded done) {
    const BannerSize size = mSlots[placement].mBannerSize;
    // Only banners pass a size for the picture, the one load stored in the slot; other placements
    // pass null.
    const std::string address = pictureAddress(fill.mImage, isBanner(placement) ? &size : nullptr);
    get(address, [this, placement, generation, fill = std::move(fill), done = std::move(done)](
                     const engine::HttpResponse& response) {
        Slot& slot = mSlots[placement];
        if (slot.mGeneration != generation) {
            return;
        }
        if (!response.ok) {
            fail(placement, "the picture could not be fetched: " + response.error, done);
            return;
        }
        // The fill is stored only once its picture has arrived, so until then lastFill keeps
        // giving the previous one.
        slot.mFill = fill;
        finishLoad(placement, generation, response.body, done);
    });
}

// The last stage of a load. The slot is marked loaded only after the picture has decoded and the
// sprite library has accepted it, so a failure at any step leaves ready false.
void HouseAdNetwork::finishLoad(const std::string& placement, std::uint64_t generation, const std::string& bytes,
                                Loaded done) {
    const engine::PictureDecoder& decoder = mApp.context<engine::PictureDecoder>();
    if (!decoder.canDecode()) {
        fail(placement, "this app cannot decode pictures", done);
        return;
    }
    std::optional<engine::Sprite> picture = decoder.mDecode(bytes);
    if (!picture) {
        fail(placement, "the picture does not decode", done);
        return;
    }
    Slot& slot = mSlots[placement];
    // The generation makes the name differ for each load, such as "/banner/3" after "/banner/2",
    // so a new picture doesn't clash with one that an open view still shows.
    const std::string sprite = "ad/" + mSetup.mNetwork + "/" + placement + "/" + std::to_string(generation);
    // add returns a problem text on failure and nothing on success.
    if (auto problem = mApp.context<engine::SpriteLibrary>().add(sprite, std::move(*picture))) {
        fail(placement, "the picture cannot be used: " + *problem, done);
        return;
    }
    slot.mSprite = sprite;
    slot.mLoaded = true;
    mApp.log().info("{}: loaded {} ({})", logName(placement), slot.mFill.mCreative, slot.mFill.mFillId);
    if (done) {
        done(LoadedAd{placement, slot.mFill.mFillId, slot.mFill.mCreative});
    }
}

bool HouseAdNetwork::ready(const std::string& placement) const {
    const auto found = mSlots.find(placement);
    return found != mSlots.end() && found->second.mLoaded;
}

// Sends an event without holding up the caller; a failure is logged and not retried.
void HouseAdNetwork::report(const std::string& fillId, const char* kind) {
    // The handler runs after this call has returned, so it keeps its own copy of the text.
    const std::string what = kind;
    get(eventAddress(mSetup.mService, fillId, kind), [this, what](const engine::HttpResponse& response) {
        if (!response.ok) {
            mApp.log().warn("ads: the {} {} event was not recorded: {}", mSetup.mNetwork, what,
                            response.error.empty() ? response.body : response.error);
        }
    });
}

// An ad without a link neither reports a click nor calls onClicked. With a link, the click is
// reported and passed on even if the link can't be opened, which is only logged.
void HouseAdNetwork::followClick(const HouseAdFill& fill, const AdShowCallbacks& callbacks) {
    if (fill.mClick.empty()) {
        return; // the ad leads nowhere
    }
    report(fill.mFillId, "click");
    if (!mApp.context<engine::WebLinks>().open(fill.mClick)) {
        mApp.log().warn("ads: {} could not be opened", fill.mClick);
    }
    if (callbacks.onClicked) {
        callbacks.onClicked();
    }
}

bool HouseAdNetwork::show(const std::string& placement, AdShowCallbacks callbacks) {
    const auto found = mSlots.find(placement);
    // A banner stays loaded after being shown, so it can be shown again; a full-screen ad loses
    // this flag in showModal and needs a new load first.
    if (found == mSlots.end() || !found->second.mLoaded) {
        return false;
    }
    return isBanner(placement) ? showBanner(found->second, std::move(callbacks))
                               : showModal(placement, found->second, std::move(callbacks));
}

bool HouseAdNetwork::showBanner(Slot& slot, AdShowCallbacks callbacks) {
    // The view is built on the first show and reused until forget destroys it. Taps therefore keep
    // using the callbacks given on that first show.
    if (slot.mBanner.get() == nullptr) {
        const HouseAdFill fill = slot.mFill;
        slot.mBanner = BannerAdView::create(AdLayer::of(mApp), mSetup.mNetwork + "Banner", slot.mSprite,
                                            slot.mBannerSize, fill.mTest,
                                            [this, fill, callbacks] { followClick(fill, callbacks); });
    }
    slot.mBanner.get()->setVisible(true);
    // The impression is sent, and onShown called, once per fill; hiding and showing the same
    // banner again does not repeat them.
    if (!slot.mImpressionSent) {
        slot.mImpressionSent = true;
        report(slot.mFill.mFillId, "impression");
        if (callbacks.onShown) {
            callbacks.onShown();
        }
    }
    return true;
}

bool HouseAdNetwork::showModal(const std::string& placement, Slot& slot, AdShowCallbacks callbacks) {
    if (slot.mModal.get() != nullptr) {
        return false; // one view per placement at a time
    }
    // The callbacks below hold copies of the fill, so a click or completion is reported for the ad
    // on screen even if a new load changes the slot meanwhile.
    const HouseAdFill fill = slot.mFill;
    const ModalAdContent content{slot.mSprite, {static_cast<float>(fill.mWidth), static_cast<float>(fill.mHeight)},
                                 fill.mTest, [this, fill, callbacks] { followClick(fill, callbacks); }};
    AdLayer& layer = AdLayer::of(mApp);
    const std::string name = mSetup.mNetwork + "-" + placement;
    ModalAdView* view = nullptr;
    // Only the rewarded placements get a view with a completion callback, which reports the full
    // view and then grants the reward.
    if (isRewarded(placement)) {
        view = &RewardedAdView::open(layer, name, content, fill.mDuration, [this, fill, callbacks] {
            report(fill.mFillId, "complete");
            if (callbacks.onRewardEarned) {
                callbacks.onRewardEarned();
            }
        });
    } else {
        view = &InterstitialAdView::open(layer, name, content, fill.mDuration);
    }
    // A full-screen ad is shown once; its picture goes with its view (the view's object is
    // gone before the frame is drawn).
    slot.mLoaded = false;
    slot.mModal = *view;
    // Taking the sprite's name out of the slot hands it to the close handler. A load started while
    // the view is open calls forget, which would otherwise remove the picture being shown.
    std::string sprite = std::exchange(slot.mSprite, {});
    std::weak_ptr<int> alive = mAlive;
    view->mOnClose = [this, alive, callbacks, sprite](bool completed) {
        if (alive.expired()) {
            return;
        }
        // The sprite is released before onClosed runs, so a caller that starts the next load from
        // there finds the old picture already gone.
        mApp.context<engine::SpriteLibrary>().remove(sprite);
        if (callbacks.onClosed) {
            callbacks.onClosed(completed);
        }
    };
    report(fill.mFillId, "impression");
    mApp.log().info("{}: showing {}", logName(placement), fill.mCreative);
    if (callbacks.onShown) {
        callbacks.onShown();
    }
    return true;
}

void HouseAdNetwork::hide(const std::string& placement) {
    const auto found = mSlots.find(placement);
    if (found == mSlots.end()) {
        return;
    }
    // The banner is only made invisible: its view, sprite and loaded flag stay, so show can bring
    // it back without a new load.
    if (BannerAdView* banner = found->second.mBanner.get()) {
        banner->setVisible(false);
    }
    if (ModalAdView* modal = found->second.mModal.get()) {
        modal->closeView(false);
    }
}

const HouseAdFill* HouseAdNetwork::lastFill(const std::string& placement) const {
    const auto found = mSlots.find(placement);
    // Null for an unknown placement and for one whose slot has no fill id yet. The pointer leads
    // into the slot, so the next fill stored there changes what it shows.
    return found == mSlots.end() || found->second.mFill.mFillId.empty() ? nullptr : &found->second.mFill;
}

ModalAdView* HouseAdNetwork::openView(const std::string& placement) const {
    const auto found = mSlots.find(placement);
    // Null both when the placement has no slot and when its slot has no view.
    return found == mSlots.end() ? nullptr : found->second.mModal.get();
}

BannerAdView* HouseAdNetwork::bannerView(const std::string& placement) const {
    const auto found = mSlots.find(placement);
    return found == mSlots.end() ? nullptr : found->second.mBanner.get();
}

} // namespace velmora
