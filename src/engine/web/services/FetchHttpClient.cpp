// The page's HTTP GET (engine/HttpClient.h) through the browser's fetch: no worker threads,
// since the browser runs the request itself and calls back on the page's one thread; the
// answer is still handed on through the main-thread queue, so callbacks run during a frame
// as on the desktop. The browser's rules apply on top (a cross-origin answer needs the
// server's leave), and a failure answers with empty text and its reason, as there.
//
// The browser follows redirects by itself and tells only where the answer came from in the
// end; a picture whose final address the redirect check refuses is dropped as a failure,
// so nothing from an address off the list is ever shown.
#include "engine/HttpClient.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

namespace velmora::engine {

namespace {

struct PendingFetch {
    HttpClient* mClient;
    MainThreadQueue* mMainThread;
    Log* mLog;
    std::size_t mLimit;
    std::string mUrl;
    HttpClient::Callback mCallback;
    HttpClient::RedirectCheck mFollowable;
};

// The clients alive now and the fetches under way, by number: the browser's callback finds
// its fetch here, and a fetch whose client is gone is dropped. The page has one thread and
// one app, so this is all the sharing there is.
std::unordered_set<const HttpClient*>& liveClients() {
    static std::unordered_set<const HttpClient*> clients;
    return clients;
}

std::unordered_map<int, PendingFetch>& pendingFetches() {
    static std::unordered_map<int, PendingFetch> pending;
    return pending;
}

int nextFetchNumber = 1;

EM_JS(void, browserFetch, (int number, const char* address, int timeoutMs), {
    const deliver = (status, finalAddress, bytes, error) => {
        const body = _malloc(Math.max(bytes.length, 1));
        HEAPU8.set(bytes, body);
        const strings = [finalAddress, error].map((text) => {
            const size = lengthBytesUTF8(text) + 1;
            const copy = _malloc(size);
            stringToUTF8(text, copy, size);
            return copy;
        });
        Module._velmora_fetch_done(number, status, strings[0], body, bytes.length, strings[1]);
        _free(body);
        strings.forEach((copy) => _free(copy));
    };
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    fetch(UTF8ToString(address), {signal: controller.signal, redirect: "follow"})
        .then(async (response) => {
            const bytes = new Uint8Array(await response.arrayBuffer());
            clearTimeout(timer);
            deliver(response.status, response.url || "", bytes, "");
        })
        .catch((error) => {
            clearTimeout(timer);
            const reason = error && error.name === "AbortError" ? "timed out" : String(error);
            deliver(0, "", new Uint8Array(0), reason);
        });
});

HttpResponse answer(const PendingFetch& pending, int status, const std::string& finalUrl,
                    std::string body, const std::string& error) {
    HttpResponse response;
    response.status = status;
    if (status == 0) {
        response.error = "no answer (" + (error.empty() ? std::string("the request failed") : error) + ")";
    } else if (status < 200 || status >= 300) {
        response.error = "HTTP status " + std::to_string(status);
    } else if (body.size() > pending.mLimit) {
        response.error = "answer larger than the limit";
    } else if (pending.mFollowable && !finalUrl.empty() && finalUrl != pending.mUrl &&
               !pending.mFollowable(finalUrl)) {
        response.error = "redirected to " + finalUrl + ", which is not allowed";
    } else {
        response.ok = true;
        response.body = std::move(body);
    }
    return response;
}

} // namespace

HttpClient::HttpClient(MainThreadQueue& mainThread, Log& log, HttpSettings settings)
    : mMainThread(mainThread), mLog(log), mSettings(settings) {
    liveClients().insert(this);
}

HttpClient::~HttpClient() {
    liveClients().erase(this);
}

void HttpClient::get(std::string url, Callback callback) {
    downloadPicture(std::move(url), std::move(callback));
}

void HttpClient::downloadPicture(std::string url, Callback callback, RedirectCheck followable) {
    const int number = nextFetchNumber++;
    pendingFetches().emplace(number, PendingFetch{this, &mMainThread, &mLog, mSettings.maxBodyBytes, url,
                                                  std::move(callback), std::move(followable)});
    browserFetch(number, url.c_str(), static_cast<int>(mSettings.timeoutSeconds * 1000.0));
}

} // namespace velmora::engine

// Called by the page's script when a fetch has ended: its status (0: no answer), the
// address the answer came from, the body and why it failed.
extern "C" EMSCRIPTEN_KEEPALIVE void velmora_fetch_done(int number, int status, const char* finalUrl,
                                                        const char* body, int length, const char* error) {
    using namespace velmora::engine;
    auto found = pendingFetches().find(number);
    if (found == pendingFetches().end()) {
        return;
    }
    PendingFetch pending = std::move(found->second);
    pendingFetches().erase(found);
    if (liveClients().count(pending.mClient) == 0) {
        return;
    }
    HttpResponse response = answer(pending, status, finalUrl,
                                   std::string(body, static_cast<std::size_t>(length)), error);
    if (!response.ok) {
        pending.mLog->warn("http: GET {} failed: {}", pending.mUrl, response.error);
    }
    pending.mMainThread->post([callback = std::move(pending.mCallback), response = std::move(response)] {
        if (callback) {
            callback(response);
        }
    });
}
