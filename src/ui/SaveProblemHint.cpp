#include "ui/SaveProblemHint.h"

#include "engine/App.h"
#include "engine/SceneObject.h"

namespace velmora {

namespace {

// App-wide: which hints have been shown in this run, whatever scene showed them.
struct SaveProblemShown {
    bool mShown = false;
    bool mUnreadableShown = false;
};

} // namespace

void SaveProblemHint::start() {
    app().preferences().checkWritable();
}

void SaveProblemHint::update() {
    if (!mToast || mShowing.isRunning()) {
        return; // one at a time: the other waits for this one to go
    }
    SaveProblemShown& shown = app().context<SaveProblemShown>();
    const engine::Preferences& store = app().preferences();
    if (!shown.mUnreadableShown && !store.backupFile().empty()) {
        shown.mUnreadableShown = true;
        mShowing = startRoutine(showForAWhile(UNREADABLE_TEXT));
    } else if (!shown.mShown && store.savingFails()) {
        shown.mShown = true;
        mShowing = startRoutine(showForAWhile(TEXT));
    }
}

engine::Routine SaveProblemHint::showForAWhile(const char* text) {
    if (Toast* toast = mToast.get()) {
        toast->object().setActive(true);
        toast->setText(text);
    }
    co_await engine::wait(SECONDS);
    if (Toast* toast = mToast.get()) {
        toast->object().setActive(false);
    }
}

} // namespace velmora
