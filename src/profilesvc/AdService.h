// The house-ad service under /ads/v1/ (GET only, as the game's HTTP client asks):
//   fill?network=&format=&app=&unit=[&test=0|1]  which creative to show for a placement
//   creatives/<name>.png[?width=&height=]       the creative's picture
//   event?fillId=&kind=impression|click|complete what a player saw or did with a fill
// No fill is a normal answer ({"fill":false}); bad requests get a 400 with a JSON error,
// a client address over its budget of fills and events a 429.
#pragma once

#include "profilesvc/AdCatalogue.h"
#include "profilesvc/AdEventLog.h"
#include "profilesvc/AddressRateLimit.h"
#include "profilesvc/ServiceLog.h"
#include "profilesvc/Router.h"
#include "profilesvc/SizedPictures.h"

#include <string>

namespace velmora::profilesvc {

inline constexpr const char* ADS_PATH = "/ads/v1/";
inline constexpr std::size_t MAX_AD_PARAMETER_LENGTH = 128;

struct AdServiceOptions {
    double mFillRate = 1.0; // share of fill requests answered with a creative (0..1)
    std::shared_ptr<ScalingSlots> mScalings; // empty: two of its own
    std::size_t mPictureCacheBytes = 32u << 20;
    ServiceLog mLog; // failures to record
    RateLimitOptions mRateLimit; // fills and events per client address
    AdLogOptions mEventLog;      // retention of the recorded fills and events
};

class AdService {
public:
    AdService(AdCatalogue catalogue, AdEventLog events, const std::string& publicAddress,
              AdServiceOptions options);

    void addRoutes(Router& router);

    AdEventLog& events() { return mEvents; }

private:
    void answerFill(const HttpRequest& request, HttpAnswer& answer);
    void answerCreative(const HttpRequest& request, HttpAnswer& answer);
    void answerEvent(const HttpRequest& request, HttpAnswer& answer);
    // False, and the 429 written, when the request's address has used its budget.
    bool withinRate(const HttpRequest& request, HttpAnswer& answer);

    AdCatalogue mCatalogue;
    AdEventLog mEvents;
    std::string mCreativeBase; // absolute address of the creatives folder
    AdServiceOptions mOptions;
    SizedPictures mPictures;
    AddressRateLimit mRateLimit;
};

} // namespace velmora::profilesvc
