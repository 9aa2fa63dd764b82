// The page's HTTP GET (engine/HttpClient.h) through the browser's fetch: no worker threads,
// since the browser runs the request itself and calls back on the page's one thread; the
// answer is still handed on through the main-thread queue, so callbacks run during a frame
// as on the desktop. The browser's rules apply on top (a cross-origin answer needs the
// server's leave), and a failure answers with empty text and its reason, as there.
#include "engine/HttpClient.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <unordered_set>

namespace velmora::engine {

namespace {

// The clients alive now: a fetch that ends after its client is gone finds it missing here
// and is dropped. The page has one thread and one app, so this set is all the sharing.
std::unordered_set<const HttpClient*>& liveClients() {
    static std::unordered_set<const HttpClient*> clients;
    return clients;
}

struct PendingFetch {
    HttpClient* client;
    MainThreadQueue* mainThread;
    Log* log;
    std::size_t limit;
    std::string url;
    HttpClient::Callback callback;
};

void finish(emscripten_fetch_t* fetch) {
    std::unique_ptr<PendingFetch> pending(static_cast<PendingFetch*>(fetch->userData));
    HttpResponse response;
    response.status = fetch->status;
    if (fetch->status >= 200 && fetch->status < 300) {
        if (static_cast<std::size_t>(fetch->numBytes) > pending->limit) {
            response.error = "answer larger than the limit";
        } else {
            response.ok = true;
            response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        }
    } else if (fetch->status == 0) {
        response.error = "no answer (the server is down, or the browser refused the request)";
    } else {
        response.error = "HTTP status " + std::to_string(fetch->status);
    }
    emscripten_fetch_close(fetch);
    if (liveClients().count(pending->client) == 0) {
        return;
    }
    if (!response.ok) {
        pending->log->warn("http: GET {} failed: {}", pending->url, response.error);
    }
    pending->mainThread->post(
        [callback = std::move(pending->callback), response = std::move(response)] {
            if (callback) {
                callback(response);
            }
        });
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
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = static_cast<unsigned long>(mSettings.timeoutSeconds * 1000.0);
    attributes.onsuccess = finish;
    attributes.onerror = finish;
    attributes.userData = new PendingFetch{this, &mMainThread, &mLog, mSettings.maxBodyBytes,
                                           url, std::move(callback)};
    emscripten_fetch(&attributes, url.c_str());
}

void HttpClient::work() {}

HttpResponse HttpClient::perform(const std::string&) {
    return {};
}

} // namespace velmora::engine
