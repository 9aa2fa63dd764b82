/*
 * Keeps a scene node's activity, place in the tree and transform in step as they change. Only
 * local position, angles and scale are stored; world values are worked out on each call by
 * climbing mParent towards the hidden root. Activity goes the other way: mActiveInHierarchy is
 * cached, and refreshActive pushes a change of flag or parent down the subtree. Creation,
 * destruction and component removal are handed to the app's SceneTree, which is also told through
 * objectMoving before a sibling list is reordered.
 */
#include "engine/SceneObject.h"

#include "engine/App.h"

#include <algorithm>
#include <cassert>

namespace velmora::engine {

namespace {

// A zero parent scale cannot be undone, so the local value becomes 0 instead of infinity: 6 by 2
// gives 3, 6 by 0 gives 0.
float divided(float value, float by) {
    return by != 0.0f ? value / by : 0.0f;
}

} // namespace

SceneObject::SceneObject(App& app, std::string name) : mApp(&app), mName(std::move(name)) {}

SceneObject::~SceneObject() {
    releaseHandles();
    // Children first, so a child's handles never outlive its parent's.
    mChildren.clear();
    mComponents.clear();
}

void SceneObject::setActive(bool active) {
    if (mActiveSelf == active) {
        return;
    }
    mActiveSelf = active;
    refreshActive();
}

// Works from the parent's cached flag, so it runs from the top down and stops where nothing
// changes. When a parent is switched off, a child whose own flag is true turns inactive but keeps
// that flag, and so returns with the parent.
void SceneObject::refreshActive() {
    const bool active = mParent == nullptr || (mActiveSelf && mParent->mActiveInHierarchy);
    if (active == mActiveInHierarchy) {
        return;
    }
    mActiveInHierarchy = active;
    // Hooks may add components or children: walk by index and re-read the sizes.
    if (active) {
        for (std::size_t i = 0; i < mComponents.size(); ++i) {
            mComponents[i]->deliverActivation();
        }
    } else {
        for (std::size_t i = 0; i < mComponents.size(); ++i) {
            mComponents[i]->deliverDeactivation();
        }
        // Delayed calls stay pending, since stopRoutines matches only entries that hold a
        // coroutine.
        mApp->scheduler().stopRoutines(*this);
    }
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        mChildren[i]->refreshActive();
    }
}

SceneObject* SceneObject::parent() const {
    if (mParent == nullptr || mParent->isSceneRoot()) {
        return nullptr;
    }
    return mParent;
}

bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* at = mParent; at != nullptr; at = at->mParent) {
        if (at == &ancestor) {
            return true;
        }
    }
    return false;
}

bool SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    assert(!isSceneRoot());
    SceneObject* target = parent != nullptr ? parent : &mApp->scene().hiddenRoot();
    if (target == this || target->isDescendantOf(*this)) {
        mApp->log().warn("'{}' cannot become a child of itself or of its own child", mName);
        return false;
    }
    if (&target->app() != mApp) {
        mApp->log().error("'{}' cannot move to another app's scene", mName);
        return false;
    }
    if (target == mParent) {
        setAsLastSibling();
        return true;
    }
    mApp->scene().objectMoving(*this);
    // World values follow from mParent, so they are read before it changes.
    const WorldPlacement before = world();
    const Vector3 worldEuler = eulerAngles();
    auto& siblings = mParent->mChildren;
    const auto found = std::find_if(siblings.begin(), siblings.end(),
                                    [this](const auto& child) { return child.get() == this; });
    // Ownership is taken out first; erasing the slot with the pointer still in it would delete
    // this object.
    std::unique_ptr<SceneObject> self = std::move(*found);
    siblings.erase(found);
    mParent = target;
    target->mChildren.push_back(std::move(self));
    // World scale 2 under a parent of scale 4 becomes local 0.5. Without keepWorld the local
    // values stay and the object follows its new parent.
    if (keepWorld) {
        const WorldPlacement above = parentWorld();
        mLocalScale = {divided(before.mScale.x, above.mScale.x),
                       divided(before.mScale.y, above.mScale.y),
                       divided(before.mScale.z, above.mScale.z)};
        setPosition(before.mPosition);
        setEulerAngles(worldEuler);
    }
    // Comes last, so activation hooks find the object under its new parent with its final
    // transform.
    refreshActive();
    return true;
}

SceneObject& SceneObject::createChild(std::string name) {
    return mApp->scene().createObject(std::move(name), this);
}

std::size_t SceneObject::siblingIndex() const {
    if (mParent == nullptr) {
        return 0;
    }
    const auto& siblings = mParent->mChildren;
    const auto found = std::find_if(siblings.begin(), siblings.end(),
                                    [this](const auto& child) { return child.get() == this; });
    return static_cast<std::size_t>(found - siblings.begin());
}

// Rotating shifts only the objects between the two places: in A B C D, moving A to 2 gives B C A
// D, and moving D to 1 gives A D B C.
void SceneObject::setSiblingIndex(std::size_t index) {
    if (mParent == nullptr) {
        return;
    }
    auto& siblings = mParent->mChildren;
    const std::size_t from = siblingIndex();
    const std::size_t to = std::min(index, siblings.size() - 1);
    if (from != to) {
        mApp->scene().objectMoving(*this);
    }
    if (from < to) {
        std::rotate(siblings.begin() + static_cast<std::ptrdiff_t>(from),
                    siblings.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                    siblings.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    } else if (to < from) {
        std::rotate(siblings.begin() + static_cast<std::ptrdiff_t>(to),
                    siblings.begin() + static_cast<std::ptrdiff_t>(from),
                    siblings.begin() + static_cast<std::ptrdiff_t>(from) + 1);
    }
}

void SceneObject::setAsLastSibling() {
    if (mParent != nullptr) {
        setSiblingIndex(mParent->mChildren.size() - 1);
    }
}

// Takes the first match at each level without going back: of two children named a, only the first
// is searched for a/b. An empty path gives null, and a trailing slash makes no difference.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const auto found = std::find_if(at->mChildren.begin(), at->mChildren.end(),
                                        [&](const auto& child) { return child->mName == segment; });
        if (found == at->mChildren.end()) {
            return nullptr;
        }
        at = found->get();
    }
    return at == this ? nullptr : const_cast<SceneObject*>(at);
}

WorldPlacement SceneObject::parentWorld() const {
    if (mParent == nullptr || mParent->isSceneRoot()) {
        return {};
    }
    return mParent->world();
}

WorldPlacement SceneObject::world() const {
    return parentWorld().below(*this);
}

Vector3 SceneObject::position() const {
    return world().mPosition;
}

// Undoes the parent's placement step by step: offset, turn, then scale. With an unturned parent at
// x 100 and scale 2, world x 140 is stored as 20.
void SceneObject::setPosition(Vector3 position) {
    const WorldPlacement above = parentWorld();
    Vector3 offset = position - above.mPosition;
    if (above.mRotated) {
        offset = above.mRotation.inverse().apply(offset);
    }
    mLocalPosition = {divided(offset.x, above.mScale.x), divided(offset.y, above.mScale.y),
                      divided(offset.z, above.mScale.z)};
}

Vector3 SceneObject::eulerAngles() const {
    const WorldPlacement above = parentWorld();
    if (!above.mRotated) {
        return mLocalEuler;
    }
    return world().mRotation.toEuler();
}

void SceneObject::setEulerAngles(Vector3 degrees) {
    const WorldPlacement above = parentWorld();
    if (!above.mRotated) {
        mLocalEuler = degrees;
        return;
    }
    mLocalEuler = (above.mRotation.inverse() * Rotation::fromEuler(degrees)).toEuler();
}

Vector3 SceneObject::lossyScale() const {
    return world().mScale;
}

// The owner is set and the component listed before activation, because its hooks may look up
// either. The reference stays valid if a hook adds more components, as the vector then moves
// pointers, not components.
void SceneObject::attachComponent(std::unique_ptr<Component> component) {
    component->mObject = this;
    Component& added = *component;
    mComponents.push_back(std::move(component));
    added.deliverActivation();
}

void SceneObject::requestRemoval(Component& component) {
    mApp->scene().removeComponent(component);
}

void SceneObject::destroy() {
    mApp->scene().destroy(*this);
}

} // namespace velmora::engine
