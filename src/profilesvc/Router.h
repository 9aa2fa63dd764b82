// Which route answers a request: GET routes by a pattern over the decoded path (the
// pattern's groups reach the handler in mMatches), a 404 for any other path, a 400 for a
// target over MAX_TARGET_LENGTH, a 500 for a handler that throws. HEAD is answered as GET;
// the code on the wire leaves the body out.
#pragma once

#include "profilesvc/HttpMessages.h"
#include "profilesvc/ServiceLog.h"

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace velmora::profilesvc {

// Requests whose target (path and query) is longer than this get a 400.
inline constexpr std::size_t MAX_TARGET_LENGTH = 1024;

class Router {
public:
    using Handler = std::function<void(const HttpRequest& request, HttpAnswer& answer)>;

    explicit Router(ServiceLog log = {}) : mLog(std::move(log)) {}

    // Routes are tried in the order they were added.
    void get(const std::string& pattern, Handler handler);

    HttpAnswer answer(HttpRequest& request) const;

private:
    struct Route {
        std::regex mPattern;
        Handler mHandler;
    };

    std::vector<Route> mRoutes;
    ServiceLog mLog;
};

} // namespace velmora::profilesvc
