#include "ui/ConnectivityProbe.h"

#include "engine/App.h"
#include "profile/GameContext.h"

namespace velmora {

namespace {

engine::HttpSettings probeSettings(engine::App& app) {
    engine::HttpSettings settings;
    settings.workerThreads = 1; // one request at a time is all the probe sends
    const double timeout = app.settings().getDouble(PROBE_TIMEOUT_KEY, DEFAULT_PROBE_TIMEOUT);
    settings.timeoutSeconds = timeout > 0.0 ? timeout : DEFAULT_PROBE_TIMEOUT;
    settings.maxBodyBytes = 1024 * 1024; // only whether it answers matters
    return settings;
}

} // namespace

ProbeClient::ProbeClient(engine::App& app) : mHttp(app.queue(), app.log(), probeSettings(app)) {}

void ConnectivityProbe::startProbe() {
    if (mStarted) {
        return;
    }
    mStarted = true;
    probe();
}

void ConnectivityProbe::probe() {
    const std::string address = app().settings().getString(PROBE_ADDRESS_KEY, DEFAULT_PROBE_ADDRESS);
    ++mRequestsSent;
    // The answer may come after this probe is gone (scene change): the handle tells.
    engine::Handle<ConnectivityProbe> self(this);
    app().context<ProbeClient>().http().get(address, [self](const engine::HttpResponse& response) {
        if (ConnectivityProbe* probe = self.get(); probe != nullptr && !probe->isRemoved()) {
            probe->onAnswer(response);
        }
    });
}

void ConnectivityProbe::onAnswer(const engine::HttpResponse& response) {
    app().context<GameContext>().isProbeReachable = response.ok;
    ++mAnswers;
    const double delay = mAnswers == 1 ? FIRST_REPEAT_SECONDS : REPEAT_SECONDS;
    invoke("probe", [this] { probe(); }, delay);
}

} // namespace velmora
