// Base of everything attached to a scene object: display data, game widgets, controllers.
//
// The engine calls the hooks in the usual order: awake once when the object is first
// active in the hierarchy, onEnable each time it becomes active and enabled, start once
// before the first update, update every frame while active and enabled, onDisable when
// it stops being active or enabled (also before destruction), onDestroy last (only for
// components that were awoken). Exceptions thrown by a hook are logged and go no further.
#pragma once

#include "engine/Handle.h"
#include "engine/Routine.h"

#include <functional>
#include <string>
#include <string_view>

namespace velmora::engine {

class App;
class SceneObject;

class Component : public Trackable {
public:
    Component() = default;
    virtual ~Component();

    SceneObject& object() const { return *mObject; }
    App& app() const;

    bool enabled() const { return mEnabled; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // True from the removal request on (the component itself lives to the frame's end).
    bool isRemoved() const { return mRemoved; }

    // Whether the object catches pointer hits through this component (images do).
    virtual bool takesHits() const { return false; }

    // Routines and delayed calls owned by this component (and so by its object).
    RoutineHandle startRoutine(Routine routine);
    void stopRoutines();
    void invoke(std::string name, std::function<void()> call, double delay);
    void cancelInvoke(std::string_view name);
    bool isInvoking(std::string_view name) const;

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The default does nothing and says so: the tree stops delivering updates to a
    // component that does not override it (a frame visits only what has work to do).
    virtual void update();
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class SceneObject;
    friend class SceneTree;

    void deliverActivation();
    void deliverDeactivation();
    void deliverStart();
    void deliverUpdate();
    void deliverDestroy();
    void callHook(void (Component::*hook)(), const char* name);
    // Whether the scene's update list can ever hold it: not yet started, or an update()
    // of its own.
    bool mayVisitFrames() const { return mReceivesUpdate || !mStarted; }
    void listMayChange();

    SceneObject* mObject = nullptr;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mEnableDelivered = false;
    bool mStarted = false;
    bool mRemoved = false;
    bool mDestroyed = false;
    bool mReceivesUpdate = true; // cleared by the default update()
};

} // namespace velmora::engine
