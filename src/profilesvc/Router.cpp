/*
 * Keeps a list of regex routes and hands a request to the first one that matches its whole path,
 * once target length and method have passed. Later routes are not tried, even when that handler
 * throws.
 */
#include "profilesvc/Router.h"

#include "profilesvc/HttpReplies.h"

namespace velmora::profilesvc {

void Router::get(const std::string& pattern, Handler handler) {
    mRoutes.push_back({std::regex(pattern), std::move(handler)});
}

HttpAnswer Router::answer(HttpRequest& request) const {
    HttpAnswer answer;
    if (request.mTarget.size() > MAX_TARGET_LENGTH) {
        replyError(answer, "request too long");
        return answer;
    }
    if (request.mMethod != "GET" && request.mMethod != "HEAD") {
        replyError(answer, "not found", 404);
        return answer;
    }
    for (const Route& route : mRoutes) {
        std::smatch match;
        if (!std::regex_match(request.mPath, match, route.mPattern)) {
            continue;
        }
        // Entry 0 is the whole path, so a handler finds the pattern's first group at index 1.
        request.mMatches.assign(match.begin(), match.end());
        try {
            route.mHandler(request, answer);
        } catch (const std::exception& exception) {
            writeTo(mLog, engine::LogLevel::Warning, "request " + request.mPath + " failed: " + exception.what());
            // Drops whatever the handler had set before it threw, so no half-built answer goes out
            // with the 500.
            answer = HttpAnswer{};
            replyError(answer, "internal error", 500);
        }
        return answer;
    }
    replyError(answer, "not found", 404);
    return answer;
}

} // namespace velmora::profilesvc
