/*
 * Turns one AdsConfig into the setups of the two networks and builds a HouseAdNetwork from each.
 * The setups share the service address and the test flag and differ in name, app identifier and
 * unit table.
 */
#include "ads/HouseAdNetworks.h"

namespace velmora {

// The braces fill HouseAdSetup by position, so the values must follow the order of its fields. Two
// strings swapped here would still compile and send the wrong name or app identifier.
HouseAdSetup primarySetup(const AdsConfig& config) {
    const AdUnits units = config.primaryUnits();
    return HouseAdSetup{"primary",
                        config.serviceAddress,
                        config.primaryAppId,
                        config.useTestAds,
                        {{placement::BANNER, units.banner},
                         {placement::INTERSTITIAL, units.interstitial},
                         {placement::REWARDED, units.reward},
                         {placement::APP_OPEN, units.appOpen}}};
}

HouseAdSetup secondarySetup(const AdsConfig& config) {
    return HouseAdSetup{"secondary",
                        config.serviceAddress,
                        config.secondaryAppId(),
                        config.useTestAds,
                        {{placement::BANNER, placement::BANNER},
                         {placement::VIDEO, placement::VIDEO},
                         {placement::REWARDED_VIDEO, placement::REWARDED_VIDEO}}};
}

std::unique_ptr<HouseAdNetwork> makePrimaryNetwork(engine::App& app, const AdsConfig& config) {
    return std::make_unique<HouseAdNetwork>(app, primarySetup(config));
}

std::unique_ptr<HouseAdNetwork> makeSecondaryNetwork(engine::App& app, const AdsConfig& config) {
    return std::make_unique<HouseAdNetwork>(app, secondarySetup(config));
}

} // namespace velmora
