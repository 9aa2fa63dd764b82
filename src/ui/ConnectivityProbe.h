// Tells whether the internet is reachable by asking a well-known web site now and then:
// once at start, again 0.1 s after the first answer, then 5 s after every answer, while
// its object lives. The answer (no network error, no HTTP error) becomes the game
// context's isProbeReachable. Requests run on a worker; the answer arrives during a frame.
//
// Settings: "probe.address" (the site) and "probe.timeoutSeconds" (how long one request
// may take; read when the app's first probe starts).
#pragma once

#include "engine/Component.h"
#include "engine/HttpClient.h"

#include <string>

namespace velmora {

namespace engine {
class App;
}

inline constexpr const char* PROBE_ADDRESS_KEY = "probe.address";
inline constexpr const char* PROBE_TIMEOUT_KEY = "probe.timeoutSeconds";
inline constexpr const char* DEFAULT_PROBE_ADDRESS = "https://www.example.com/";
inline constexpr double DEFAULT_PROBE_TIMEOUT = 5.0;

// The probe's own HTTP client, one per app with the probe's timeout, so a slow answer
// never holds up the game's other requests and a scene change never waits for a worker.
class ProbeClient {
public:
    explicit ProbeClient(engine::App& app);
    engine::HttpClient& http() { return mHttp; }

private:
    engine::HttpClient mHttp;
};

class ConnectivityProbe : public engine::Component {
public:
    static constexpr double FIRST_REPEAT_SECONDS = 0.1;
    static constexpr double REPEAT_SECONDS = 5.0;

    // Starts probing; a second call while probing changes nothing.
    void startProbe();
    bool probing() const { return mStarted; }

    int requestsSent() const { return mRequestsSent; }
    int answers() const { return mAnswers; }

private:
    void probe();
    void onAnswer(const engine::HttpResponse& response);

    bool mStarted = false;
    int mRequestsSent = 0;
    int mAnswers = 0;
};

} // namespace velmora
