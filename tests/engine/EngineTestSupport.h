// Helpers shared by the engine tests: a component that writes its hooks into a journal,
// and a log sink that keeps the lines.
#pragma once

#include "engine/App.h"
#include "engine/Component.h"

#include <string>
#include <vector>

namespace velmora::engine::testing {

using Journal = std::vector<std::string>;

class Recorder : public Component {
public:
    Recorder(Journal& journal, std::string tag) : mJournal(journal), mTag(std::move(tag)) {}

protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override {
        if (mRecordUpdates) {
            note("update");
        }
    }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

public:
    bool mRecordUpdates = true;

private:
    void note(const char* hook) { mJournal.push_back(mTag + ":" + hook); }
    Journal& mJournal;
    std::string mTag;
};

// Keeps the app's log lines (with their level names) for a test to read.
inline void captureLog(App& app, std::vector<std::string>& lines) {
    app.log().setSink([&lines](LogLevel level, std::string_view text) {
        lines.push_back(std::string(logLevelName(level)) + ": " + std::string(text));
    });
}

} // namespace velmora::engine::testing
