#pragma once
// A reference to a scene object or a component that survives frames: a handle, read back through the world.
// A reference to something destroyed reads as null, so "if it still exists" is `if (ref)`; using a null
// reference throws NullReference, which the engine's per-callback guard turns into one error line.

#include "platform/GameObject.h"
#include "platform/World.h"

#include <stdexcept>
#include <type_traits>

namespace platform {

class NullReference : public std::logic_error {
public:
    NullReference() : std::logic_error("the object of this reference has been destroyed or was never set") {}
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(T* target) : handle_(target ? target->GetHandle() : Handle{}) {} // NOLINT: implicit by design
    Ref(T& target) : handle_(target.GetHandle()) {}                      // NOLINT: implicit by design

    T* Get() const {
        if (handle_.IsNull() || !World::current) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return World::current->Resolve(handle_);
        } else {
            return static_cast<T*>(World::current->ResolveComponent(handle_));
        }
    }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    Handle GetHandle() const { return handle_; }
    void Reset() { handle_ = {}; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }

private:
    T& Checked() const {
        T* target = Get();
        if (!target) throw NullReference();
        return *target;
    }
    Handle handle_;
};

using ObjectRef = Ref<GameObject>;

// Shows or hides the object a reference names, if it still exists.
inline void SetActive(const ObjectRef& object, bool active) {
    if (GameObject* target = object.Get()) target->SetActive(active);
}

// Whether the object a reference names still exists and is active in the scene.
inline bool IsActiveInHierarchy(const ObjectRef& object) {
    const GameObject* target = object.Get();
    return target && target->ActiveInHierarchy();
}

} // namespace platform
