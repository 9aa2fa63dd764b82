/*
 * Runs HTTP GETs on a few worker threads and hands the answers to the main thread. get() and
 * downloadPicture() queue a request, a worker takes it in work(), perform() carries it out with
 * libcurl, and the callback travels with the response through MainThreadQueue. mMutex guards the
 * queue and mStopping, which is read between requests and also during a transfer. The destructor
 * sets that flag and joins the workers, so the client must go before the queue and log it refers
 * to.
 */
#include "engine/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>

namespace velmora::engine {

namespace {

// libcurl's global set-up is process-wide by its own design; it is done once and never
// torn down, which is safe for any number of clients.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::string body;
    std::size_t limit = 0;
    bool tooLarge = false;
    const bool* stopping = nullptr;
    std::mutex* mutex = nullptr;
};

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    // Checked before appending, so the body never exceeds the limit: with 8388608 allowed and
    // 8388000 held, a chunk of 1000 is refused while one of 608 still fits.
    if (transfer->body.size() + bytes > transfer->limit) {
        transfer->tooLarge = true;
        return 0; // makes curl stop with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

int checkAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    // Takes the client's mutex, so perform() must be called without holding it. Returning 1 makes
    // libcurl give up the transfer.
    std::lock_guard lock(*transfer->mutex);
    return *transfer->stopping ? 1 : 0;
}

} // namespace

HttpClient::HttpClient(MainThreadQueue& mainThread, Log& log, HttpSettings settings)
    : mMainThread(mainThread), mLog(log), mSettings(settings) {
    initialiseCurlOnce();
    int threads = mSettings.workerThreads > 0 ? mSettings.workerThreads : 1;
    for (int i = 0; i < threads; ++i) {
        // The thread uses the mutex, the queue and the flag at once; mWorkers is declared after
        // them so that they exist by then.
        mWorkers.emplace_back([this] { work(); });
    }
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mMutex);
        // Set under the lock, so a worker between testing the flag and falling asleep cannot miss
        // the wake-up.
        mStopping = true;
        mRequests.clear();
    }
    mWake.notify_all();
    for (auto& worker : mWorkers) {
        worker.join();
    }
}

void HttpClient::get(std::string url, Callback callback) {
    enqueue(Request{std::move(url), std::move(callback), {}});
}

void HttpClient::downloadPicture(std::string url, Callback callback, RedirectCheck followable) {
    enqueue(Request{std::move(url), std::move(callback), std::move(followable)});
}

void HttpClient::enqueue(Request request) {
    {
        std::lock_guard lock(mMutex);
        mRequests.push_back(std::move(request));
    }
    mWake.notify_one();
}

void HttpClient::work() {
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mMutex);
            mWake.wait(lock, [this] { return mStopping || !mRequests.empty(); });
            if (mStopping) {
                return;
            }
            // Moved out so the lock is free during the transfer; enqueue() and checkAbort() both
            // need it.
            request = std::move(mRequests.front());
            mRequests.pop_front();
        }
        HttpResponse response = perform(request.url, request.followable);
        {
            std::lock_guard lock(mMutex);
            if (mStopping) {
                return; // the app is going away: nobody is left to answer
            }
        }
        if (!response.ok) {
            mLog.warn("http: GET {} failed: {}", request.url, response.error);
        }
        // Holds only the callback and the response, not the client, so a posted answer can still
        // run after the client is gone.
        mMainThread.post([callback = std::move(request.callback), response = std::move(response)] {
            if (callback) {
                callback(response);
            }
        });
    }
}

HttpResponse HttpClient::perform(const std::string& url, const RedirectCheck& followable) {
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        response.error = "cannot start a transfer";
        return response;
    }
    Transfer transfer;
    transfer.limit = mSettings.maxBodyBytes;
    transfer.stopping = &mStopping;
    transfer.mutex = &mMutex;
    char errorText[CURL_ERROR_SIZE] = {};
    auto timeoutMs = static_cast<long>(mSettings.timeoutSeconds * 1000.0);

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // With a check the redirects are followed here, one by one, so each target is asked first.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, followable ? 0L : 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(MAX_REDIRECTS));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Keeps libcurl from using signals for timeouts, which does not go together with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkAbort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    CURLcode result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    // Entered only with a check. hop counts the redirects already followed: with MAX_REDIRECTS at
    // 5, hops 0 to 4 may go on and a sixth redirect fails the request.
    for (int hop = 0; followable && result == CURLE_OK && response.status >= 300 && response.status < 400;
         ++hop) {
        char* location = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        if (location == nullptr) {
            break; // a 3xx without a place to go: answered as its status below
        }
        // Copied because the text belongs to the curl handle, and next is still read after the
        // handle is cleaned up.
        const std::string next(location);
        if (hop == MAX_REDIRECTS || !followable(next)) {
            curl_easy_cleanup(curl);
            response.error = "redirect to " + next + " not followed";
            return response;
        }
        // Drops the redirect's own body, so it is neither returned nor counted against the next
        // answer's limit.
        transfer.body.clear();
        curl_easy_setopt(curl, CURLOPT_URL, next.c_str());
        result = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    }
    curl_easy_cleanup(curl);

    if (result != CURLE_OK) {
        // The size comes first because libcurl reports it as a mere write error; errorText can
        // stay empty, and then the general text for the code is used.
        response.error = transfer.tooLarge ? "answer larger than the limit"
                         : errorText[0] != '\0' ? std::string(errorText)
                                                : std::string(curl_easy_strerror(result));
        return response;
    }
    if (response.status < 200 || response.status >= 300) {
        response.error = "HTTP status " + std::to_string(response.status);
        return response;
    }
    response.ok = true;
    response.body = std::move(transfer.body);
    return response;
}

} // namespace velmora::engine
