// HTTP GET for the game: answers as text, and picture downloads as raw bytes for the front
// end to decode. Requests run on worker threads with libcurl; every answer is handed to the
// main thread through the app's MainThreadQueue, so callbacks run during a frame like any
// other game code. A failed request answers with empty text (the game treats "" as "no
// answer"), with the reason in the response and in the log.
#pragma once

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::engine {

struct HttpResponse {
    bool ok = false;         // a 2xx answer arrived
    long status = 0;         // HTTP status, 0 when no answer arrived
    std::string body;        // the answer, empty when !ok
    std::string error;       // why it failed, empty when ok
};

struct HttpSettings {
    double timeoutSeconds = 10.0;
    int workerThreads = 2;
    std::size_t maxBodyBytes = 8 * 1024 * 1024; // larger answers are refused
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    // Whether a redirect to that address may be followed; called on a worker thread, so it
    // reads only what it holds.
    using RedirectCheck = std::function<bool(const std::string& url)>;
    static constexpr int MAX_REDIRECTS = 5;

    HttpClient(MainThreadQueue& mainThread, Log& log, HttpSettings settings = {});
    ~HttpClient(); // aborts requests in flight; their callbacks never run
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Text answer.
    void get(std::string url, Callback callback);

    // Picture download: the same request; the body holds the picture file's bytes. With a
    // check, a redirect is followed only to an address the check accepts; any other
    // redirect ends the request as failed.
    void downloadPicture(std::string url, Callback callback, RedirectCheck followable = {});

    const HttpSettings& settings() const { return mSettings; }

private:
    struct Request {
        std::string url;
        Callback callback;
        RedirectCheck followable; // empty: every redirect within MAX_REDIRECTS is followed
    };

    void enqueue(Request request);
    void work();
    HttpResponse perform(const std::string& url, const RedirectCheck& followable);

    MainThreadQueue& mMainThread;
    Log& mLog;
    HttpSettings mSettings;

    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Request> mRequests;
    bool mStopping = false;
    std::vector<std::thread> mWorkers;
};

} // namespace velmora::engine
