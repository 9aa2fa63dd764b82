// The game's two advertising networks, both served by the house-ad service: the primary
// with its four formats and the configured (or test) unit identifiers, and the secondary
// with its three named placements, which are also its units.
#pragma once

#include "ads/AdsConfig.h"
#include "ads/HouseAdNetwork.h"

#include <memory>

namespace velmora {

HouseAdSetup primarySetup(const AdsConfig& config);
HouseAdSetup secondarySetup(const AdsConfig& config);

std::unique_ptr<HouseAdNetwork> makePrimaryNetwork(engine::App& app, const AdsConfig& config);
std::unique_ptr<HouseAdNetwork> makeSecondaryNetwork(engine::App& app, const AdsConfig& config);

} // namespace velmora
