// The app's tree of scene objects. Owns every object (under a hidden root whose children
// are the scene's root objects), defers destruction and component removal to the end of
// the frame, and runs the start and update hooks in tree order.
//
// The components a frame visits are kept in a list in tree order that is walked afresh
// only after something it depends on changed: a component's enable, start, removal or
// first default update, or a move of objects that carry listed components. An object that
// turns inactive or active needs no check of its own: it disables or enables each of its
// components, and its children's. A frame of a quiet table then costs the components
// with work to do, not the whole tree.
#pragma once

#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::engine {

class App;
class Component;

class SceneTree {
public:
    explicit SceneTree(App& app);
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // A new active object at the end of the parent's children (a root when null).
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);

    // Root objects in drawing order.
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return mRoot->children(); }

    // A path from the roots: "Canvas/Table/Deck".
    SceneObject* find(std::string_view path) const;

    std::size_t objectCount() const;

    // Destroyed at the end of the frame (see App.h for the frame order).
    void destroy(SceneObject& object);
    // Destroyed at once: disable hooks, destroy hooks, then gone. For placeholders and the
    // like that must vanish in the middle of a frame.
    void destroyNow(SceneObject& object);
    void removeComponent(Component& component);
    // End of frame: component removals, then object destructions (repeated until none
    // is left, as hooks may ask for more).
    void flushDestroyed();
    // Destroys every object now, in tree order; for scene loads and the app's end.
    void clear(bool keepSurvivors);

    // One frame of components: start hooks for those not yet started, then update hooks,
    // over the components that were active and enabled when the pass began.
    void startAndUpdate();

    // Components that are active and enabled and implement T, in tree order; handles,
    // so a hook that destroys others does not leave dangling entries.
    template <typename T> void collect(std::vector<Handle<Component>>& out) const {
        collectInto(*mRoot, out, [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; });
    }

    // While held (a scene builder runs), new components are not awoken or enabled; when
    // the last hold ends, every active component that is due gets awake and onEnable in
    // tree order, so a builder's objects can find each other in their awake hooks.
    class LifecycleHold {
    public:
        explicit LifecycleHold(SceneTree& tree);
        ~LifecycleHold();
        LifecycleHold(const LifecycleHold&) = delete;
        LifecycleHold& operator=(const LifecycleHold&) = delete;

    private:
        SceneTree& mTree;
    };
    bool lifecycleHeld() const { return mHolds > 0; }

    SceneObject& hiddenRoot() { return *mRoot; }

private:
    friend class Component;
    friend class SceneObject;

    // Called by objects and components when the frame's list may have changed: the next
    // frame walks the tree again.
    void markUpdateListStale() { mUpdateListStale = true; }
    // For an object about to move among or between parents: the list changes only when
    // the object or its children carry a listed component.
    void objectMoving(const SceneObject& object);

    template <typename Predicate>
    static void collectInto(SceneObject& at, std::vector<Handle<Component>>& out,
                            Predicate&& wanted) {
        if (!at.activeInHierarchy()) {
            return;
        }
        for (const auto& component : at.components()) {
            if (component->isActiveAndEnabled() && wanted(*component)) {
                out.emplace_back(component.get());
            }
        }
        for (const auto& child : at.children()) {
            collectInto(*child, out, wanted);
        }
    }

    void teardown(SceneObject& object);
    void removeNow(Component& component);
    void forget(const Component& component);
    void collectUpdatable(const SceneObject& at);
    static bool visitsFrames(const Component& component);
    static bool holdsListed(const SceneObject& at);
    void deliverHeldActivations(SceneObject& at);

    App& mApp;
    std::unique_ptr<SceneObject> mRoot;
    std::vector<ObjectHandle> mPendingDestroy;
    std::vector<Handle<Component>> mPendingRemoval;
    std::vector<ObjectHandle> mDestroyBatch;      // reused every frame
    std::vector<Handle<Component>> mRemovalBatch; // reused every frame
    std::vector<Component*> mUpdateList;          // kept from frame to frame while fresh
    bool mUpdateListStale = true;
    bool mUpdating = false;
    int mHolds = 0;
};

} // namespace velmora::engine
