// Weak handles to scene objects and components. The object owns a small anchor that
// points back at it; a handle shares the anchor, and the object clears it when it is
// destroyed, so a handle reads as null from then on. Checking a handle is one pointer
// read. Handles are for the main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace velmora::engine {

class Trackable;

namespace detail {
struct Anchor {
    Trackable* mTarget = nullptr;
};
} // namespace detail

// Base of everything a handle can point at (scene objects and components).
class Trackable {
public:
    Trackable() = default;
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;

protected:
    ~Trackable() { releaseHandles(); }

    // Makes every handle read null. Called at the start of destruction, before the
    // derived parts are gone, so no handle ever reaches a half-destroyed object.
    void releaseHandles() {
        if (mAnchor) {
            mAnchor->mTarget = nullptr;
            mAnchor.reset();
        }
    }

private:
    template <typename T> friend class Handle;

    const std::shared_ptr<detail::Anchor>& anchor() {
        if (!mAnchor) {
            mAnchor = std::make_shared<detail::Anchor>(detail::Anchor{this});
        }
        return mAnchor;
    }

    std::shared_ptr<detail::Anchor> mAnchor;
};

template <typename T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {
        if (target != nullptr) {
            mAnchor = static_cast<Trackable*>(target)->anchor();
        }
    }
    Handle(T& target) : Handle(&target) {}

    template <typename U>
    requires std::is_base_of_v<T, U> Handle(const Handle<U>& other) : mAnchor(other.mAnchor) {}

    T* get() const {
        if (!mAnchor || mAnchor->mTarget == nullptr) {
            return nullptr;
        }
        return static_cast<T*>(mAnchor->mTarget);
    }

    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    void reset() { mAnchor.reset(); }

    // Two handles are equal when they were made from the same object.
    friend bool operator==(const Handle& a, const Handle& b) { return a.mAnchor == b.mAnchor; }

private:
    template <typename U> friend class Handle;

    std::shared_ptr<detail::Anchor> mAnchor;
};

class SceneObject;
using ObjectHandle = Handle<SceneObject>;

} // namespace velmora::engine
