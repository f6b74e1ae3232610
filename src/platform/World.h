#pragma once
// Owns every scene object and component, hands out handles to them, runs the life-cycle callbacks in scene
// order and carries out destruction at the end of the frame.

#include "platform/GameObject.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Template.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Scheduler;

class World {
public:
    explicit World(Scheduler& scheduler);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* current;

    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    GameObject* Resolve(Handle object) const;
    Component* ResolveComponent(Handle component) const;

    // Builds a copy of `source` and runs its Awake/OnEnable before returning.
    GameObject& Instantiate(const Template& source, Transform* parent = nullptr);
    GameObject& Instantiate(const Template& source, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);

    // Takes effect at the end of the frame; the object stays readable until then.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DestroyImmediate(GameObject& object);
    void DontDestroyOnLoad(GameObject& object);

    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType() const {
        T* found = nullptr;
        VisitActive([&](GameObject& object) {
            found = object.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> found;
        VisitActive([&](GameObject& object) {
            for (T* component : object.GetComponents<T>())
                found.push_back(component);
            return true;
        });
        return found;
    }
    // Calls visit(object) for active objects in scene order (roots in creation order, depth first) while it
    // returns true.
    template <class Visit> void VisitActive(Visit&& visit) const {
        for (std::size_t i = 0; i < roots_.size(); ++i)
            if (GameObject* root = Resolve(roots_[i]); root && !root->VisitSubtree(false, visit)) return;
    }
    // Root objects in order; may hold null handles of roots removed this frame.
    const std::vector<Handle>& Roots() const { return roots_; }
    std::size_t ObjectCount() const { return objects_.size() - freeObjects_.size(); }
    // Changes whenever what the finds by name, tag or type can see changes: an object created, destroyed,
    // activated, deactivated, moved in the hierarchy or retagged, a component added or destroyed. A caller may
    // keep what it found until then.
    std::uint64_t SceneStamp() const {
        stampsRead_ = true;
        return sceneStamp_;
    }
    // Changes as SceneStamp does, except when objects are only switched on or off: a caller that also walked the
    // inactive objects may keep what it found until then.
    std::uint64_t StructureStamp() const {
        stampsRead_ = true;
        return sceneStamp_ - activationSteps_;
    }
    // The same for the tree `object` is in, under its root: changes when such a change reaches into it, and no
    // two trees ever share a value.
    std::uint64_t TreeStamp(const GameObject& object) const;
    // The same for the subtree under `object`: changes when such a change reaches into it.
    std::uint64_t SubtreeStamp(const GameObject& object) const;

    // While a hold is open, new objects act inactive; closing the last hold activates them in creation order.
    void HoldActivation();
    void ReleaseActivation();

private:
    friend class Runtime;
    friend class SceneManager;
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void NoteRetagged(const GameObject& object) { NoteChanged(object); }
    // Moves the scene stamp on, and the subtree stamps of `object` and every object above it; false when the change
    // joins the last step instead. `structural` is false for a change that only switched objects on or off.
    bool NoteChanged(const GameObject& object, bool structural = true);
    bool JoinsLastStep(const GameObject& object, bool structural);
    Handle RootHandleOf(const GameObject& object) const;

    // Frame steps, called by the Runtime.
    void RunStarts();
    void RunUpdates();
    void RunFixedUpdates();
    void DestroyPending();
    // Destroys every root that does not survive scene loads, at once.
    void UnloadSceneObjects();

    // Engine internals used by GameObject, Component and Transform.
    void Attach(GameObject& object, std::unique_ptr<Component> component, std::uint8_t callbacks);
    void SetActive(GameObject& object, bool active);
    void SetEnabled(Component& component, bool enabled);
    void Reparent(GameObject& child, GameObject* parent, int siblingIndex = -1);

    struct Placement {
        Vec3 position;
        Quat rotation;
    };
    GameObject& Copy(const Template& source, Transform* parent, const Placement* placement);

    struct ObjectSlot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = 1;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        std::uint32_t generation = 1;
    };
    // The components due for one frame callback, in creation order, so a frame costs what is active. An entry
    // goes stale when its component stops wanting the callback and is dropped before the next walk; a component
    // that wants it again meanwhile keeps its entry, which stands at the right place already.
    struct CallbackList {
        struct Entry {
            std::uint64_t order;
            Handle component;
        };
        std::vector<Entry> entries;
        std::size_t cursor = 0; // the entry being called while walking
        bool walking = false;
        bool unsorted = false;
        bool stale = false;
    };
    enum ListKind { kStartList, kUpdateList, kFixedUpdateList, kListCount };

    Handle AllocateObject(std::unique_ptr<GameObject> object);
    Handle AllocateComponent(Component& component);
    void FreeComponentSlot(Component& component);
    void RefreshActivation(GameObject& top);
    void ActivateComponents(GameObject& object);
    void DeactivateComponents(GameObject& object);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void DestroyNow(GameObject& object);
    void RemoveComponentNow(Component& component);
    void MarkDestroyPending(GameObject& object);
    bool Wants(const Component& component, int list) const;
    void Schedule(Component& component);
    void Unschedule(const Component& component);
    void Prepare(CallbackList& list, int kind);
    template <class Call> void Walk(int kind, Call&& call);
    void AddRoot(GameObject& object, int siblingIndex);
    void RemoveRoot(GameObject& object);
    void CompactRoots();

    Scheduler& scheduler_;
    std::vector<ObjectSlot> objects_;
    std::vector<std::uint32_t> freeObjects_;
    mutable std::pair<Handle, Handle> rootOfParent_; // the root last found above a parent
    std::vector<std::uint64_t> treeStamps_; // subtree stamps by object slot; apart so that the slots stay small
    std::vector<ComponentSlot> components_;
    std::vector<std::uint32_t> freeComponents_;
    std::vector<Handle> roots_; // root objects in creation order; null entries are removed ones
    std::size_t rootTombstones_ = 0;
    std::array<CallbackList, kListCount> lists_;
    std::uint64_t nextOrder_ = 1;
    std::vector<Handle> destroyQueue_; // objects destroyed this frame
    std::vector<Handle> componentDestroyQueue_;
    std::vector<Handle> heldObjects_;
    std::vector<std::uint32_t> releaseMarks_; // by object slot: the release that last went through the object
    std::uint32_t releaseSerial_ = 0;
    std::vector<GameObject*> cascade_;    // scratch list for activation changes
    std::vector<Handle> activationStack_; // objects whose activation callbacks are under way, nested calls on top
    int holdDepth_ = 0;
    std::uint64_t sceneStamp_ = 0;
    std::uint64_t activationSteps_ = 0; // the scene stamp's steps that only switched objects on or off
    // Whether the scene stamp's last step was for a structural change, and whether a stamp was read since: see
    // JoinsLastStep. Every stamp accessor sets stampsRead_; a new way to read a stamp must set it too, or changes
    // after the read would join a step the reader has already seen.
    bool stepStructural_ = false;
    mutable bool stampsRead_ = true;
};

// Inline: every child, parent and reference held across frames goes through these.
inline GameObject* World::Resolve(Handle object) const {
    if (object.IsNull() || object.index >= objects_.size()) return nullptr;
    const ObjectSlot& slot = objects_[object.index];
    return slot.generation == object.generation ? slot.object.get() : nullptr;
}

inline Component* World::ResolveComponent(Handle component) const {
    if (component.IsNull() || component.index >= components_.size()) return nullptr;
    const ComponentSlot& slot = components_[component.index];
    return slot.generation == component.generation ? slot.component : nullptr;
}

// The running world's conveniences for game code.
inline GameObject& Instantiate(const Template& source, Transform* parent = nullptr) {
    return World::current->Instantiate(source, parent);
}
inline GameObject& Instantiate(const Template& source, const Vec3& position, const Quat& rotation,
                               Transform* parent = nullptr) {
    return World::current->Instantiate(source, position, rotation, parent);
}
inline void Destroy(GameObject& object) {
    World::current->Destroy(object);
}
inline void Destroy(Component& component) {
    World::current->Destroy(component);
}
inline void DontDestroyOnLoad(GameObject& object) {
    World::current->DontDestroyOnLoad(object);
}
template <class T> T* FindObjectOfType() {
    return World::current->FindObjectOfType<T>();
}
template <class T> std::vector<T*> FindObjectsOfType() {
    return World::current->FindObjectsOfType<T>();
}

} // namespace platform
