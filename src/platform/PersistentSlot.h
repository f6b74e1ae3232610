#pragma once
// The slot of a component that is one of a kind for the whole process (the boot objects, the sound manager,
// the object pool): the first to wake takes it and survives scene loads, a later one (its scene loaded again)
// destroys its own object, and every new Runtime starts with the slot empty, as a new process would.
//
//     static inline platform::PersistentSlot<SoundManager> Instance;
//     void SoundManager::Awake() { if (!Instance.Take(*this)) return; ... }

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/StaticReset.h"
#include "platform/World.h"

namespace platform {

template <class T> class PersistentSlot {
public:
    PersistentSlot() : reset_([this] { holder_.Reset(); }) {}
    PersistentSlot(const PersistentSlot&) = delete;
    PersistentSlot& operator=(const PersistentSlot&) = delete;

    // Awake's step: true when `self` holds the slot, marked to survive loads; false when another live one
    // holds it and `self`'s object has been asked to go.
    bool Take(T& self) {
        if (holder_ && holder_.Get() != &self) {
            Destroy(self.gameObject());
            return false;
        }
        holder_ = self;
        DontDestroyOnLoad(self.gameObject());
        return true;
    }
    // A holder found or made outside its Awake.
    void Set(T& holder) { holder_ = holder; }
    // OnDestroy's step; a destroyed holder's handle already reads as empty, this only says so at once.
    void Leave(const T& self) {
        if (holder_.Get() == &self) holder_.Reset();
    }

    T* Get() const { return holder_.Get(); }
    T* operator->() const { return holder_.operator->(); }
    T& operator*() const { return *holder_; }
    explicit operator bool() const { return static_cast<bool>(holder_); }
    void Reset() { holder_.Reset(); }

private:
    Ref<T> holder_;
    StaticReset reset_;
};

} // namespace platform
