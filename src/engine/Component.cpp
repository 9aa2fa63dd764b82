/*
 * Turns changes of state into hook calls, each at its proper time. The flags record which hooks
 * were delivered and change before the hook runs, so a hook that re-enters sees the new state:
 * setEnabled(false) inside onEnable calls onDisable at once. Routines and delayed calls go to the
 * app's scheduler with this component as owner.
 */
#include "engine/Component.h"

#include "engine/App.h"
#include "engine/SceneObject.h"

#include <exception>
#include <utility>

namespace velmora::engine {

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
    if (mRemoved || !mObject->activeInHierarchy() || app().scene().lifecycleHeld()) {
        return;
    }
    if (!mAwoken) {
        mAwoken = true;
        callHook(&Component::awake, "awake");
    }
    // Checked again because awake may have disabled or removed the component, or deactivated its
    // object.
    if (mEnabled && !mEnableDelivered && !mRemoved && mObject->activeInHierarchy()) {
        mEnableDelivered = true;
        listMayChange();
        callHook(&Component::onEnable, "onEnable");
    }
}

void Component::deliverDeactivation() {
    // Pairs onDisable with a delivered onEnable; a component that was never enabled in an active
    // object gets neither.
    if (mEnableDelivered) {
        mEnableDelivered = false;
        listMayChange();
        callHook(&Component::onDisable, "onDisable");
    }
}

void Component::deliverStart() {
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

// Reached when update is not overridden. An override must not call it, since that would clear the
// flag and mark the component as having no update of its own.
void Component::update() {
    if (mReceivesUpdate) {
        mReceivesUpdate = false;
        app().scene().markUpdateListStale();
    }
}

// Once started without its own update, a component cannot be in the list, so switching it on or
// off need not make the list stale.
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

// The member pointer still dispatches virtually, so the derived class's override runs.
void Component::callHook(void (Component::*hook)(), const char* name) {
    try {
        (this->*hook)();
    } catch (const std::exception& error) {
        app().log().error("{} of a component on '{}' threw: {}", name, mObject->name(),
                          error.what());
    } catch (...) {
        app().log().error("{} of a component on '{}' threw", name, mObject->name());
    }
}

} // namespace velmora::engine
