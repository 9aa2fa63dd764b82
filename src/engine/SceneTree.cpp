/*
 * Owns the scene's objects and decides when they start, update and go. Requests to destroy objects
 * or remove components are only queued; flushDestroyed works the queues off, running hooks before
 * memory is freed. startAndUpdate drives components through a kept list that is rebuilt from the
 * tree when mUpdateListStale is set, and forget blanks entries in it when a component goes during
 * the pass. Hooks may change the tree while it is walked, so loops that run them go by index, and
 * destroyNow finds its object again through a handle.
 */
#include "engine/SceneTree.h"

#include "engine/App.h"

#include <algorithm>

namespace velmora::engine {

namespace {

template <typename Visit> void visitSubtree(SceneObject& at, Visit& visit) {
    visit(at);
    // Hooks may move children about: walk by index and re-read the size.
    for (std::size_t i = 0; i < at.childCount(); ++i) {
        visitSubtree(at.child(i), visit);
    }
}

std::size_t countSubtree(const SceneObject& at) {
    std::size_t count = 1;
    for (const auto& child : at.children()) {
        count += countSubtree(*child);
    }
    return count;
}

} // namespace

// The root has no parent, so this turns it active; until then no child could become active in the
// hierarchy.
SceneTree::SceneTree(App& app) : mApp(app), mRoot(std::make_unique<SceneObject>(app, "")) {
    mRoot->refreshActive();
}

// Clearing first lets the disable and destroy hooks run while the tree still stands; SceneObject's
// destructor delivers none.
SceneTree::~SceneTree() {
    clear(false);
}

SceneObject& SceneTree::createObject(std::string name, SceneObject* parent) {
    SceneObject* target = parent != nullptr ? parent : mRoot.get();
    auto owned = std::make_unique<SceneObject>(mApp, std::move(name));
    SceneObject& object = *owned;
    object.mParent = target;
    target->mChildren.push_back(std::move(owned));
    object.refreshActive();
    return object;
}

SceneObject* SceneTree::find(std::string_view path) const {
    return mRoot->find(path);
}

std::size_t SceneTree::objectCount() const {
    return countSubtree(*mRoot) - 1;
}

void SceneTree::destroy(SceneObject& object) {
    if (&object == mRoot.get() || object.mDestroyPending) {
        return;
    }
    object.mDestroyPending = true;
    mPendingDestroy.emplace_back(&object);
}

void SceneTree::removeComponent(Component& component) {
    if (component.mRemoved) {
        return;
    }
    // Asked before mRemoved is set, since visitsFrames answers false for a removed component and
    // the list would not be marked.
    if (visitsFrames(component)) {
        mUpdateListStale = true;
    }
    component.mRemoved = true;
    mPendingRemoval.emplace_back(&component);
}

void SceneTree::destroyNow(SceneObject& object) {
    if (&object == mRoot.get()) {
        return;
    }
    // Teardown hooks may destroy this very object, so afterwards it is reached only through the
    // handle.
    const ObjectHandle handle(object);
    teardown(object);
    SceneObject* still = handle.get();
    if (still == nullptr || still->mParent == nullptr) {
        return; // a hook destroyed it already
    }
    auto& siblings = still->mParent->mChildren;
    const auto found = std::find_if(siblings.begin(), siblings.end(),
                                    [still](const auto& child) { return child.get() == still; });
    if (found != siblings.end()) {
        // Taken out of the list before it is freed, so code run by the destructors does not find a
        // half-destroyed child among its siblings.
        std::unique_ptr<SceneObject> doomed = std::move(*found);
        siblings.erase(found);
        doomed.reset();
    }
}

void SceneTree::teardown(SceneObject& object) {
    // Disable hooks over the whole subtree first, then routines and tweens stop, then the
    // destroy hooks: by onDestroy nothing of the subtree runs any more.
    auto disable = [](SceneObject& at) {
        for (std::size_t i = 0; i < at.mComponents.size(); ++i) {
            at.mComponents[i]->deliverDeactivation();
        }
    };
    visitSubtree(object, disable);
    auto stop = [this](SceneObject& at) {
        // Marks the children too, so a later destroy() on one of them queues nothing.
        at.mDestroyPending = true;
        mApp.scheduler().cancelAll(at);
        mApp.tweens().cancel(at);
    };
    visitSubtree(object, stop);
    auto destroyHooks = [this](SceneObject& at) {
        for (std::size_t i = 0; i < at.mComponents.size(); ++i) {
            at.mComponents[i]->deliverDestroy();
            forget(*at.mComponents[i]);
        }
    };
    visitSubtree(object, destroyHooks);
}

void SceneTree::forget(const Component& component) {
    // One that could be listed may be in the kept list: walk again before the next pass.
    // The running pass may hold it still; it skips it from here on.
    if (component.mayVisitFrames()) {
        mUpdateListStale = true;
    }
    if (mUpdating) {
        std::replace(mUpdateList.begin(), mUpdateList.end(), const_cast<Component*>(&component),
                     static_cast<Component*>(nullptr));
    }
}

// Keeps teardown's order for a single component: disable, stop its routines and delayed calls,
// destroy hook, then free. Tweens are left alone here; teardown cancels them per object.
void SceneTree::removeNow(Component& component) {
    component.deliverDeactivation();
    mApp.scheduler().cancelAll(component);
    component.deliverDestroy();
    forget(component);
    auto& list = component.mObject->mComponents;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const auto& c) { return c.get() == &component; });
    if (found != list.end()) {
        std::unique_ptr<Component> doomed = std::move(*found);
        list.erase(found);
        doomed.reset();
    }
}

// Each round swaps the queues with empty batches, so hooks can add requests without disturbing the
// loops over handles. If destroying A asks for B, B lands in the fresh queue and goes in the next
// round. A handle that reads null is skipped.
void SceneTree::flushDestroyed() {
    while (!mPendingRemoval.empty() || !mPendingDestroy.empty()) {
        mRemovalBatch.swap(mPendingRemoval);
        for (const auto& handle : mRemovalBatch) {
            if (Component* component = handle.get()) {
                removeNow(*component);
            }
        }
        mRemovalBatch.clear();
        mDestroyBatch.swap(mPendingDestroy);
        for (const auto& handle : mDestroyBatch) {
            if (SceneObject* object = handle.get()) {
                destroyNow(*object);
            }
        }
        mDestroyBatch.clear();
    }
}

// With roots A, B, C and only A kept, the index steps past A to 1, B goes, and C moves into place
// 1. The final flush handles requests made by the hooks.
void SceneTree::clear(bool keepSurvivors) {
    for (std::size_t i = 0; i < mRoot->mChildren.size();) {
        SceneObject& root = *mRoot->mChildren[i];
        if (keepSurvivors && root.mSurvivesSceneLoad) {
            ++i;
            continue;
        }
        const ObjectHandle handle(root);
        destroyNow(root);
        // Once it is gone the same index holds the next root.
        if (handle) {
            ++i;
        }
    }
    flushDestroyed();
}

bool SceneTree::visitsFrames(const Component& component) {
    // Once started, a component whose update() is the default has nothing to do here.
    return component.mEnabled && component.mEnableDelivered && !component.mRemoved &&
           component.mayVisitFrames();
}

// An inactive object ends the walk of its branch, since its children cannot be active in the
// hierarchy. Parents come before children, and siblings keep their drawing order.
void SceneTree::collectUpdatable(const SceneObject& at) {
    if (!at.mActiveInHierarchy) {
        return;
    }
    for (const auto& component : at.mComponents) {
        if (visitsFrames(*component)) {
            mUpdateList.push_back(component.get());
        }
    }
    for (const auto& child : at.mChildren) {
        collectUpdatable(*child);
    }
}

// Applies the same tests as collectUpdatable but stops at the first hit, so the two have to change
// together.
bool SceneTree::holdsListed(const SceneObject& at) {
    if (!at.mActiveInHierarchy) {
        return false;
    }
    for (const auto& component : at.mComponents) {
        if (visitsFrames(*component)) {
            return true;
        }
    }
    for (const auto& child : at.mChildren) {
        if (holdsListed(*child)) {
            return true;
        }
    }
    return false;
}

// A list already stale is rebuilt anyway, which spares the walk through the subtree.
void SceneTree::objectMoving(const SceneObject& object) {
    if (!mUpdateListStale && holdsListed(object)) {
        mUpdateListStale = true;
    }
}

void SceneTree::startAndUpdate() {
    if (mUpdateListStale) {
        // Cleared before hooks run, so a change they make keeps its mark for the next frame.
        mUpdateListStale = false;
        mUpdateList.clear();
        collectUpdatable(*mRoot);
    }
    // Hooks that change the tree mark the list stale for the next frame; this pass keeps
    // the list it began with, less the components destroyed meanwhile (see forget).
    mUpdating = true;
    // The start loop ends before the first update. Entries can turn null in between when a start
    // hook destroys a component, hence the second test below.
    for (std::size_t i = 0; i < mUpdateList.size(); ++i) {
        if (Component* component = mUpdateList[i]) {
            component->deliverStart();
        }
    }
    for (std::size_t i = 0; i < mUpdateList.size(); ++i) {
        if (Component* component = mUpdateList[i]) {
            component->deliverUpdate();
        }
    }
    mUpdating = false;
}

SceneTree::LifecycleHold::LifecycleHold(SceneTree& tree) : mTree(tree) {
    ++mTree.mHolds;
}

SceneTree::LifecycleHold::~LifecycleHold() {
    // The count reaches 0 before the walk, so lifecycleHeld() is already false for components that
    // awake hooks add. With nested holds, going from 2 to 1 delivers nothing.
    if (--mTree.mHolds == 0) {
        mTree.deliverHeldActivations(*mTree.mRoot);
    }
}

// Also reaches components that were awake before the hold, so deliverActivation has to accept
// repeated calls.
void SceneTree::deliverHeldActivations(SceneObject& at) {
    if (!at.mActiveInHierarchy) {
        return;
    }
    for (std::size_t i = 0; i < at.mComponents.size(); ++i) {
        at.mComponents[i]->deliverActivation();
    }
    for (std::size_t i = 0; i < at.mChildren.size(); ++i) {
        deliverHeldActivations(*at.mChildren[i]);
    }
}

} // namespace velmora::engine
