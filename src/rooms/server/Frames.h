// Outgoing frames are written once and shared by every receiver's write queue.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace velmora::rooms {

using Frame = std::shared_ptr<const std::string>;

Frame makeFrame(const nlohmann::json& message);

// {"op":"error","code":...,"message":...,"op":...}; `request` names the op refused.
Frame errorFrame(std::string_view code, std::string_view message, std::string_view request);

// {"op":"rpc","from":...,"name":...,"args":...}, written straight into its text: the
// one frame every receiver of a call shares.
Frame callFrame(long long from, std::string_view name, const nlohmann::json& args);

// joinRandomFailed / createFailed / joinFailed with a code.
Frame failureFrame(std::string_view op, std::string_view code, std::string_view message);

} // namespace velmora::rooms
