// The title's moving parts: the hint line, the "Loading Ad..." panel with its spinner, and
// the reward button's wiggle. Tweens chain through their completion callbacks, which hand
// on the time the finished tween did not use, so the wiggle keeps its rhythm for ever.
#include "ui/TitleSceneScript.h"

#include "engine/App.h"
#include "engine/SceneObject.h"

#include <array>

namespace velmora {

namespace {

struct WiggleStep {
    float mAngle;
    double mSeconds;
    engine::Ease mEase;
};

// Absolute angles about the view axis, one tween each.
constexpr std::array<WiggleStep, 7> kWiggle{{
    {-15.0f, 0.3, engine::Ease::Linear},
    {15.0f, 0.1, engine::Ease::Linear},
    {-10.0f, 0.1, engine::Ease::InOutBounce},
    {10.0f, 0.1, engine::Ease::Linear},
    {-5.0f, 0.2, engine::Ease::InOutBounce},
    {5.0f, 0.2, engine::Ease::InOutBounce},
    {0.0f, 0.1, engine::Ease::InOutBounce},
}};

} // namespace

void TitleSceneScript::showHint(std::string_view text, double seconds) {
    // A new hint replaces the one showing, so the old one's end cannot cut the new one short.
    mHint.stop();
    mHint = startRoutine(hintRoutine(std::string(text), seconds));
}

engine::Routine TitleSceneScript::hintRoutine(std::string text, double seconds) {
    Toast* toast = mHintToast.get();
    if (toast == nullptr) {
        co_return;
    }
    toast->object().setActive(true);
    toast->setText(text);
    co_await engine::wait(seconds);
    co_await engine::wait(HINT_LINGER_SECONDS);
    if (Toast* still = mHintToast.get()) {
        still->object().setActive(false);
    }
}

void TitleSceneScript::showProgress(std::string_view message) {
    engine::SceneObject* panel = mProgressDlg.get();
    if (panel == nullptr) {
        return;
    }
    if (engine::SceneObject* line = panel->find("msg")) {
        if (auto* label = line->getComponent<engine::TextLabel>()) {
            label->mText = std::string(message);
        }
    }
    if (engine::SceneObject* spinner = mProgressBar.get()) {
        app().tweens().cancel(*spinner);
        app().tweens()
            .rotateLocal(*spinner, {0.0f, 0.0f, -360.0f}, SPIN_SECONDS)
            .relative()
            .loops(engine::kEndless);
    }
    panel->setActive(true);
}

void TitleSceneScript::hideProgress() {
    if (engine::SceneObject* spinner = mProgressBar.get()) {
        app().tweens().cancel(*spinner);
    }
    if (engine::SceneObject* panel = mProgressDlg.get()) {
        panel->setActive(false);
    }
}

void TitleSceneScript::startWiggle() {
    if (mWiggling || !mVideoImage) {
        return;
    }
    mWiggling = true;
    wiggleFrom(0, WIGGLE_LEAD);
}

void TitleSceneScript::wiggleFrom(std::size_t step, double lead) {
    engine::SceneObject* icon = mVideoImage.get();
    if (icon == nullptr) {
        mWiggling = false;
        return;
    }
    const WiggleStep& next = kWiggle[step];
    engine::Handle<TitleSceneScript> self(this);
    app().tweens()
        .rotateLocal(*icon, {0.0f, 0.0f, next.mAngle}, next.mSeconds)
        .delay(lead)
        .ease(next.mEase)
        .onComplete([self, step] {
            if (TitleSceneScript* script = self.get()) {
                const bool last = step + 1 == kWiggle.size();
                // After the last turn: the pause, then the next wiggle's own lead.
                script->wiggleFrom(last ? 0 : step + 1, last ? WIGGLE_PAUSE + WIGGLE_LEAD : 0.0);
            }
        });
}

} // namespace velmora
