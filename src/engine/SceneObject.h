// A node of the app's scene tree: a name, an active flag, a transform, a rectangle size
// for pointer hits, ordered children and components. The tree owns its objects; keep an
// ObjectHandle (Handle.h) to refer to one from elsewhere.
//
// Positions are in reference units (the screen is 1920 x 1080, origin at its centre,
// y up); rotations are Euler angles in degrees (see Rotation.h); world values combine
// the parents' position, rotation and scale.
//
// Create objects with SceneTree::createObject or createChild. Components added to an
// active object are awoken and enabled at once; build an object inactive (or inside a
// scene builder, see SceneTree::holdLifecycle) when its awake needs its siblings.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Rotation.h"
#include "engine/Vector.h"
#include "engine/WorldPlacement.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmora::engine {

class App;

class SceneObject : public Trackable {
public:
    SceneObject(App& app, std::string name);
    ~SceneObject();

    App& app() const { return *mApp; }
    ObjectHandle handle() { return ObjectHandle(this); }

    const std::string& name() const { return mName; }
    void setName(std::string name) { mName = std::move(name); }

    // Activity: its own flag, and whether it and all its parents are active.
    bool activeSelf() const { return mActiveSelf; }
    bool activeInHierarchy() const { return mActiveInHierarchy; }
    void setActive(bool active);

    // Parent and children. parent() is null for a root object of the scene.
    SceneObject* parent() const;
    // Null makes it a root. keepWorld keeps its place, turn and size on screen.
    // Refuses (false, with a log line) to make an object its own descendant.
    bool setParent(SceneObject* parent, bool keepWorld = true);
    std::size_t childCount() const { return mChildren.size(); }
    SceneObject& child(std::size_t index) const { return *mChildren[index]; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return mChildren; }
    SceneObject& createChild(std::string name);
    bool isDescendantOf(const SceneObject& ancestor) const;

    // Drawing order among siblings: later siblings are drawn on top.
    std::size_t siblingIndex() const;
    void setSiblingIndex(std::size_t index); // clamped to the last place
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();

    // A direct child by name, or a path of names below this object ("cardFace/jokerIcon").
    // Inactive objects are found too.
    SceneObject* find(std::string_view path) const;

    // Local transform.
    Vector3 localPosition() const { return mLocalPosition; }
    void setLocalPosition(Vector3 position) { mLocalPosition = position; }
    Vector3 localEulerAngles() const { return mLocalEuler; }
    void setLocalEulerAngles(Vector3 degrees) { mLocalEuler = degrees; }
    Vector3 localScale() const { return mLocalScale; }
    void setLocalScale(Vector3 scale) { mLocalScale = scale; }

    // World transform.
    Vector3 position() const;
    void setPosition(Vector3 position);
    Vector3 eulerAngles() const; // the local angles themselves when no parent turns
    void setEulerAngles(Vector3 degrees);
    Vector3 lossyScale() const; // product of the scales up the tree

    // Rectangle size for hit tests (pivot at the centre), in local units.
    Vector2 size() const { return mSize; }
    void setSize(Vector2 size) { mSize = size; }

    // Components, found by type (the first of that type, or one derived from it).
    template <typename T, typename... Args> T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        attachComponent(std::move(owned));
        return component;
    }
    template <typename T> T* getComponent() const {
        for (const auto& component : mComponents) {
            if (!component->mRemoved) {
                if (auto* found = dynamic_cast<T*>(component.get())) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    template <typename T> bool hasComponent() const { return getComponent<T>() != nullptr; }
    // The nearest on this object or its parents.
    template <typename T> T* getComponentInParent() const {
        for (const SceneObject* at = this; at != nullptr; at = at->parent()) {
            if (T* found = at->getComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    // Removed at the end of the frame (disable and destroy hooks then); no longer found
    // from the call on. False when there is none of that type.
    template <typename T> bool removeComponent() {
        T* found = getComponent<T>();
        if (found == nullptr) {
            return false;
        }
        requestRemoval(*found);
        return true;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }

    // Destroyed at the end of the frame with its children; handles read null from then.
    void destroy();
    bool isDestroyPending() const { return mDestroyPending; }

    // Root objects marked so are kept when another scene is loaded.
    bool survivesSceneLoad() const { return mSurvivesSceneLoad; }
    void setSurvivesSceneLoad(bool survives) { mSurvivesSceneLoad = survives; }

private:
    friend class SceneTree;

    WorldPlacement world() const;
    WorldPlacement parentWorld() const;

    void attachComponent(std::unique_ptr<Component> component);
    void requestRemoval(Component& component);
    void refreshActive();
    bool isSceneRoot() const { return mParent == nullptr; }

    App* mApp;
    std::string mName;
    SceneObject* mParent = nullptr; // the tree's hidden root for root objects
    std::vector<std::unique_ptr<SceneObject>> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;
    Vector3 mLocalPosition;
    Vector3 mLocalEuler;
    Vector3 mLocalScale{1.0f, 1.0f, 1.0f};
    Vector2 mSize;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = false;
    bool mDestroyPending = false;
    bool mSurvivesSceneLoad = false;
};

} // namespace velmora::engine
