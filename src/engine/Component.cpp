/*
 * Turns enabling, activity and frame steps into the component's hooks, and hands its routines and
 * delayed calls to the app's scheduler. Activation leads to awake and then onEnable; start waits
 * for onEnable, update for start, and onDestroy comes only to a component that was awoken. Each of
 * the one-time or paired hooks has its flag changed before it runs, so a hook that re-enters these
 * methods isn't delivered twice.
 */
#include "engine/Component.h"

#include "engine/App.h"
#include "engine/SceneObject.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace velmora::engine {

namespace {

// The component's class as a reader knows it ("GameManager", "Timer"), for a log line.
std::string className(const Component& component) {
    const char* mangled = typeid(component).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence std::free as the deleter.
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
    // The longer prefix comes first: with the order swapped, "velmora::engine::Button" would end
    // up as "engine::Button".
    for (const std::string_view prefix : {"velmora::engine::", "velmora::"}) {
        if (name.rfind(prefix, 0) == 0) {
            name.erase(0, prefix.size());
            break;
        }
    }
    return name;
}

} // namespace

Component::~Component() {
    releaseHandles();
}

App& Component::app() const {
    return mObject->app();
}

void Component::setEnabled(bool enabled) {
    if (mEnabled == enabled) {
        return;
    }
    mEnabled = enabled;
    // Under an inactive object this delivers nothing, but mEnabled is kept for a later
    // deliverActivation.
    if (enabled) {
        deliverActivation();
    } else {
        deliverDeactivation();
    }
}

bool Component::isActiveAndEnabled() const {
    return mEnabled && !mRemoved && mObject->activeInHierarchy();
}

RoutineHandle Component::startRoutine(Routine routine) {
    return app().scheduler().start(std::move(routine), mObject, this);
}

void Component::stopRoutines() {
    app().scheduler().stopRoutines(*this);
}

void Component::invoke(std::string name, std::function<void()> call, double delay) {
    app().scheduler().invoke(mObject, this, std::move(name), std::move(call), delay);
}

void Component::cancelInvoke(std::string_view name) {
    app().scheduler().cancelInvoke(*this, name);
}

bool Component::isInvoking(std::string_view name) const {
    return app().scheduler().isInvoking(*this, name);
}

void Component::deliverActivation() {
    // Returns with the flags untouched, so a later call still delivers what was held back.
    if (mRemoved || !mObject->activeInHierarchy() || app().scene().lifecycleHeld()) {
        return;
    }
    if (!mAwoken) {
        mAwoken = true;
        callHook(&Component::awake, "awake");
    }
    // Everything is tested again because awake may have disabled, removed or deactivated the
    // component. A disabled one gets awake but no onEnable.
    if (mEnabled && !mEnableDelivered && !mRemoved && mObject->activeInHierarchy()) {
        mEnableDelivered = true;
        listMayChange();
        callHook(&Component::onEnable, "onEnable");
    }
}

void Component::deliverDeactivation() {
    // Tests the delivered flag, not mEnabled, which setEnabled has already cleared; onDisable
    // therefore answers an earlier onEnable.
    if (mEnableDelivered) {
        mEnableDelivered = false;
        listMayChange();
        callHook(&Component::onDisable, "onDisable");
    }
}

void Component::deliverStart() {
    // mStarted is not reset on disabling, so enabling again brings onEnable but no second start.
    if (!mStarted && mEnableDelivered && isActiveAndEnabled()) {
        mStarted = true;
        if (!mReceivesUpdate) {
            listMayChange();
        }
        callHook(&Component::start, "start");
    }
}

void Component::deliverUpdate() {
    if (mStarted && mEnableDelivered && isActiveAndEnabled()) {
        callHook(&Component::update, "update");
    }
}

// Reached when a subclass has no update of its own: the first call clears the flag and has the
// update list rebuilt. An override that calls this version clears the flag as well.
void Component::update() {
    if (mReceivesUpdate) {
        mReceivesUpdate = false;
        app().scene().markUpdateListStale();
    }
}

void Component::listMayChange() {
    if (mayVisitFrames()) {
        app().scene().markUpdateListStale();
    }
}

void Component::deliverDestroy() {
    if (mAwoken && !mDestroyed) {
        mDestroyed = true;
        callHook(&Component::onDestroy, "onDestroy");
    }
}

// The member pointer dispatches virtually, so &Component::start reaches the subclass's override.
// Flags stay set after a throw: a failed awake isn't repeated, while a failed update can run again
// next frame.
void Component::callHook(void (Component::*hook)(), const char* name) {
    try {
        (this->*hook)();
    } catch (const std::exception& error) {
        // Caught at the frame boundary: one component's fault must not stop the others, nor
        // the table they make up.
        app().log().error("{} of {} on '{}' threw: {}", name, className(*this), mObject->name(),
                          error.what());
    } catch (...) {
        app().log().error("{} of {} on '{}' threw", name, className(*this), mObject->name());
    }
}

} // namespace velmora::engine
