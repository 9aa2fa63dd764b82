#include "ui/SaveProblemHint.h"

#include "engine/App.h"
#include "engine/SceneObject.h"

namespace velmora {

namespace {

// App-wide: whether the hint has been shown in this run, whatever scene showed it.
struct SaveProblemShown {
    bool mShown = false;
};

} // namespace

void SaveProblemHint::start() {
    app().preferences().checkWritable();
}

void SaveProblemHint::update() {
    SaveProblemShown& shown = app().context<SaveProblemShown>();
    if (shown.mShown || !app().preferences().savingFails() || !mToast) {
        return;
    }
    shown.mShown = true;
    startRoutine(showForAWhile());
}

engine::Routine SaveProblemHint::showForAWhile() {
    if (Toast* toast = mToast.get()) {
        toast->object().setActive(true);
        toast->setText(TEXT);
    }
    co_await engine::wait(SECONDS);
    if (Toast* toast = mToast.get()) {
        toast->object().setActive(false);
    }
}

} // namespace velmora
