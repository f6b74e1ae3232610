#include "platform/World.h"

#include "platform/Checked.h"
#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"

#include <algorithm>

namespace platform {

World* World::current = nullptr;

namespace {

// Runs one life-cycle callback guarded; the context of the error line is only built when one is thrown.
template <class Callback> void Call(Component& component, const char* callbackName, Callback&& callback) noexcept {
    RunGuardedLazily([&] { return fmt::format("Exception in {} of {}", callbackName, component.Describe()); },
                     callback);
}

// The slot freed last, or a new one at the end.
template <class Slot> std::uint32_t TakeSlot(std::vector<Slot>& slots, std::vector<std::uint32_t>& freeSlots) {
    if (freeSlots.empty()) {
        slots.push_back({});
        return static_cast<std::uint32_t>(slots.size() - 1);
    }
    const std::uint32_t index = freeSlots.back();
    freeSlots.pop_back();
    return index;
}

std::uint32_t NextGeneration(std::uint32_t generation) {
    return generation == UINT32_MAX ? 1 : generation + 1;
}

} // namespace

World::World(Scheduler& scheduler) : scheduler_(scheduler) {}

World::~World() {
    // Tear down without callbacks: the runtime is going away.
    for (ObjectSlot& slot : objects_) {
        if (!slot.object) continue;
        for (auto& component : slot.object->components_)
            component->live_ = false;
    }
    if (current == this) current = nullptr;
}

Handle World::AllocateObject(std::unique_ptr<GameObject> object) {
    const std::uint32_t index = TakeSlot(objects_, freeObjects_);
    objects_[index].object = std::move(object);
    // Grown with the slots' storage rather than one slot at a time: a new world's first build adds every slot.
    if (treeStamps_.size() < objects_.size()) treeStamps_.resize(objects_.capacity());
    treeStamps_[index] = 0; // a freed object's stamp says nothing about this one
    return {index, objects_[index].generation};
}

Handle World::AllocateComponent(Component& component) {
    const std::uint32_t index = TakeSlot(components_, freeComponents_);
    components_[index].component = &component;
    return {index, components_[index].generation};
}

void World::FreeComponentSlot(Component& component) {
    ComponentSlot& slot = components_[component.handle_.index];
    slot.component = nullptr;
    slot.generation = NextGeneration(slot.generation);
    freeComponents_.push_back(component.handle_.index);
    Unschedule(component);
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> created(new GameObject(std::move(name)));
    GameObject& object = *created;
    object.handle_ = AllocateObject(std::move(created));
    if (holdDepth_ > 0) {
        object.held_ = true;
        heldObjects_.push_back(object.handle_);
    }
    if (parent) {
        object.transform_.parent_ = parent->gameObject().handle_;
        parent->AppendChild(object);
    } else {
        AddRoot(object, -1);
    }
    NoteChanged(object);
    RefreshActivation(object);
    return object;
}

// Most lookups in a row come from the same parent (a build adds one child after another): its root is kept until a
// move in the hierarchy, the only thing that changes an object's root while both stay.
Handle World::RootHandleOf(const GameObject& object) const {
    const Handle parent = object.transform_.parent_;
    const GameObject* above = Resolve(parent);
    if (!above) return object.handle_;
    if (parent != rootOfParent_.first) {
        while (GameObject* next = Resolve(above->transform_.parent_))
            above = next;
        rootOfParent_ = {parent, above->handle_};
    }
    return rootOfParent_.second;
}

bool World::NoteChanged(const GameObject& object, bool structural) {
    if (JoinsLastStep(object, structural)) return false;
    ++sceneStamp_;
    for (const GameObject* at = &object; at; at = Resolve(at->transform_.parent_))
        treeStamps_[at->handle_.index] = sceneStamp_;
    stepStructural_ = structural;
    stampsRead_ = false;
    return true;
}

// While no stamp has been read since the last step, a change that reaches only what that step reached, and one more
// object, is seen as part of it: a build adds objects one under another, and components to each, without walking
// up for every one. An object holding the step's stamp has it on every object above it too (each step walks up,
// and a move in the hierarchy clears the moved object's stamp), so it, or its parent, holding it is enough. A
// structural change joins only a structural step, so that the structure stamp still moves.
bool World::JoinsLastStep(const GameObject& object, bool structural) {
    if (stampsRead_ || (structural && !stepStructural_)) return false;
    std::uint64_t& own = treeStamps_[object.handle_.index];
    if (own == sceneStamp_) return true;
    const GameObject* parent = Resolve(object.transform_.parent_);
    if (!parent || treeStamps_[parent->handle_.index] != sceneStamp_) return false;
    own = sceneStamp_;
    return true;
}

std::uint64_t World::TreeStamp(const GameObject& object) const {
    stampsRead_ = true;
    return treeStamps_[RootHandleOf(object).index];
}

std::uint64_t World::SubtreeStamp(const GameObject& object) const {
    stampsRead_ = true;
    return treeStamps_[object.handle_.index];
}

void World::HoldActivation() {
    ++holdDepth_;
}

// A released object whose parent was refreshed (or passed over) earlier in the same release is already right, and
// so is everything below it: that refresh went through the whole subtree, and whatever moved in since was refreshed
// when it moved. Such an object is passed over, so a release costs its objects once, not once per ancestor.
void World::ReleaseActivation() {
    if (holdDepth_ == 0 || --holdDepth_ > 0) return;
    std::vector<Handle> released;
    released.swap(heldObjects_);
    for (Handle handle : released)
        if (GameObject* object = Resolve(handle)) object->held_ = false;
    if (++releaseSerial_ == 0) { // wrapped: no old mark may pass for this release's
        std::fill(releaseMarks_.begin(), releaseMarks_.end(), 0u);
        releaseSerial_ = 1;
    }
    const std::uint32_t release = releaseSerial_;
    for (Handle handle : released) {
        GameObject* object = Resolve(handle);
        if (!object) continue;
        const Handle parent = object->transform_.parent_;
        const bool covered =
            Resolve(parent) && parent.index < releaseMarks_.size() && releaseMarks_[parent.index] == release;
        if (!covered) RefreshActivation(*object);
        if (Resolve(handle) != object) continue;
        if (releaseMarks_.size() <= handle.index) releaseMarks_.resize(objects_.size());
        releaseMarks_[handle.index] = release;
    }
    // The list goes back for the next hold, so a build of many copies does not grow a new one for each.
    if (heldObjects_.empty()) {
        released.clear();
        heldObjects_.swap(released);
    }
}

GameObject& World::Instantiate(const Template& source, Transform* parent) {
    return Copy(source, parent, nullptr);
}

GameObject& World::Instantiate(const Template& source, const Vec3& position, const Quat& rotation, Transform* parent) {
    const Placement placement{position, rotation};
    return Copy(source, parent, &placement);
}

// The copy is placed before the hold is released, so its Awake/OnEnable already see it where it stands.
GameObject& World::Copy(const Template& source, Transform* parent, const Placement* placement) {
    HoldActivation();
    GameObject& root = CreateObject(source.Name() + "(Clone)", parent);
    try {
        source.Build(root);
    } catch (...) {
        DestroyNow(root); // no half-built copy stays behind
        ReleaseActivation();
        throw;
    }
    if (placement) {
        root.transform_.SetPosition(placement->position);
        root.transform_.SetRotation(placement->rotation);
    }
    ReleaseActivation();
    return root;
}

void World::Attach(GameObject& object, std::unique_ptr<Component> component, std::uint8_t callbacks) {
    Component& added = *component;
    added.owner_ = &object;
    added.handle_ = AllocateComponent(added);
    added.order_ = nextOrder_++;
    added.callbacks_ = callbacks;
    object.components_.push_back(std::move(component));
    NoteChanged(object);
    if (object.activeInHierarchy_) {
        added.awoken_ = true;
        Call(added, "Awake", [&] { added.Awake(); });
        if (ResolveComponent(added.handle_) == &added && added.enabled_ && object.activeInHierarchy_)
            EnableComponent(added);
    }
}

void World::EnableComponent(Component& component) {
    if (component.live_ || component.destroyPending_) return;
    component.live_ = true;
    Schedule(component);
    Call(component, "OnEnable", [&] { component.OnEnable(); });
}

void World::DisableComponent(Component& component) {
    if (!component.live_) return;
    component.live_ = false;
    Unschedule(component);
    Call(component, "OnDisable", [&] { component.OnDisable(); });
}

void World::ActivateComponents(GameObject& object) {
    const Handle handle = object.handle_;
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        if (!component.awoken_) {
            component.awoken_ = true;
            Call(component, "Awake", [&] { component.Awake(); });
        }
        // A callback may have deactivated or destroyed the object.
        if (Resolve(handle) != &object || !object.activeInHierarchy_) return;
        if (component.enabled_) EnableComponent(component);
        if (Resolve(handle) != &object || !object.activeInHierarchy_) return;
    }
}

void World::DeactivateComponents(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        scheduler_.OwnerDeactivated(component.handle_);
        DisableComponent(component);
        if (object.activeInHierarchy_) return; // reactivated by a callback
    }
}

// Recomputes the cached active-in-hierarchy flag of `top` and its subtree, then runs the callbacks of those
// that changed, top down, each only if its state still holds when its turn comes.
void World::RefreshActivation(GameObject& top) {
    const GameObject* parent = Resolve(top.transform_.parent_);
    const bool parentActive = parent ? parent->activeInHierarchy_ : true;
    // Nothing below an inactive object is ever active, so one that stays inactive has nothing to refresh, and neither
    // has a leaf whose flag stays: the common cases of objects made, switched off or copied under a level in a build.
    const bool topActive = parentActive && top.activeSelf_ && !top.held_;
    if (topActive == top.activeInHierarchy_ && (!topActive || top.transform_.children_.empty())) return;

    std::vector<GameObject*> changed;
    changed.swap(cascade_);
    changed.clear();
    auto visit = [&](auto&& self, GameObject& object, bool aboveActive) -> void {
        const bool active = aboveActive && object.activeSelf_ && !object.held_;
        if (!active && !object.activeInHierarchy_) return; // stays inactive, and so does everything below it
        if (active != object.activeInHierarchy_) {
            object.activeInHierarchy_ = active;
            changed.push_back(&object);
        }
        for (Handle child : object.transform_.children_)
            if (GameObject* childObject = Resolve(child)) self(self, *childObject, active);
    };
    visit(visit, top, parentActive);
    if (!changed.empty()) {
        if (NoteChanged(top, false)) ++activationSteps_;
    }

    // This call's handles go on top of the shared stack; callbacks below may push and pop their own above them.
    const std::size_t base = activationStack_.size();
    for (GameObject* object : changed)
        activationStack_.push_back(object->handle_);
    const std::size_t end = activationStack_.size();
    changed.clear();
    cascade_.swap(changed);

    for (std::size_t i = base; i < end; ++i) {
        GameObject* object = Resolve(activationStack_[i]);
        if (!object) continue;
        if (object->activeInHierarchy_)
            ActivateComponents(*object);
        else
            DeactivateComponents(*object);
    }
    activationStack_.resize(base);
}

void World::SetActive(GameObject& object, bool active) {
    if (object.activeSelf_ == active) return;
    object.activeSelf_ = active;
    RefreshActivation(object);
}

void World::SetEnabled(Component& component, bool enabled) {
    if (component.enabled_ == enabled) return;
    component.enabled_ = enabled;
    if (!component.owner_->activeInHierarchy_) return;
    if (enabled)
        EnableComponent(component);
    else
        DisableComponent(component);
}

void World::Reparent(GameObject& child, GameObject* parent, int siblingIndex) {
    for (const Transform* at = parent ? &parent->transform_ : nullptr; at; at = at->Parent())
        if (&at->gameObject() == &child) throw std::invalid_argument("cannot parent an object under itself");

    NoteChanged(child); // the tree it leaves
    rootOfParent_ = {};
    Transform& transform = child.transform_;
    if (GameObject* oldParent = Resolve(transform.parent_))
        oldParent->transform_.RemoveChild(child);
    else
        RemoveRoot(child);

    if (parent) {
        parent->transform_.InsertChild(child, siblingIndex);
    } else {
        AddRoot(child, siblingIndex);
    }
    transform.parent_ = parent ? parent->handle_ : Handle{};
    treeStamps_[child.handle_.index] = 0; // its stamp was set under the objects it left
    if (transform.firstContact_ != Transform::kNoContact || transform.contactsBelow_) transform.MarkContactsAbove();
    if (parent) child.persistent_ = false;
    NoteChanged(child);
    RefreshActivation(child);
}

void World::DontDestroyOnLoad(GameObject& object) {
    if (object.transform_.Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: {}", object.name_);
        return;
    }
    object.persistent_ = true;
}

void World::MarkDestroyPending(GameObject& object) {
    object.destroyPending_ = true;
    for (Handle child : object.transform_.children_)
        if (GameObject* childObject = Resolve(child)) MarkDestroyPending(*childObject);
}

void World::Destroy(GameObject& object) {
    if (object.destroyPending_) return;
    MarkDestroyPending(object);
    destroyQueue_.push_back(object.handle_);
}

void World::Destroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    Unschedule(component);
    componentDestroyQueue_.push_back(component.handle_);
    NoteChanged(*component.owner_);
}

void World::DestroyImmediate(GameObject& object) {
    DestroyNow(object);
}

// Children first go through OnDisable with their parent, then each object's components get OnDestroy,
// deepest first, and the slots are freed so every handle reads null.
void World::DestroyNow(GameObject& object) {
    const Handle handle = object.handle_;
    object.destroyPending_ = true;
    if (object.activeInHierarchy_) {
        object.activeSelf_ = false;
        RefreshActivation(object);
    }
    GameObject* self = Resolve(handle);
    if (!self) return;
    while (!self->transform_.children_.empty()) {
        GameObject* child = Resolve(self->transform_.children_.back());
        if (!child) {
            self->transform_.children_.pop_back();
            continue;
        }
        DestroyNow(*child);
    }
    for (auto it = self->components_.rbegin(); it != self->components_.rend(); ++it) {
        Component& component = **it;
        if (component.awoken_) Call(component, "OnDestroy", [&] { component.OnDestroy(); });
        scheduler_.ComponentDestroyed(component.handle_);
    }
    NoteChanged(*self);
    if (GameObject* parent = Resolve(self->transform_.parent_)) {
        parent->transform_.RemoveChild(*self);
    } else {
        RemoveRoot(*self);
    }
    for (auto& component : self->components_)
        FreeComponentSlot(*component);

    ObjectSlot& slot = objects_[handle.index];
    slot.generation = NextGeneration(slot.generation);
    freeObjects_.push_back(handle.index);
    std::unique_ptr<GameObject> doomed = std::move(slot.object);
    doomed.reset();
}

void World::RemoveComponentNow(Component& component) {
    GameObject& object = *component.owner_;
    DisableComponent(component);
    if (component.awoken_) Call(component, "OnDestroy", [&] { component.OnDestroy(); });
    scheduler_.ComponentDestroyed(component.handle_);
    FreeComponentSlot(component);
    NoteChanged(object);
    std::erase_if(object.components_, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
}

void World::DestroyPending() {
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        std::vector<Handle> components;
        components.swap(componentDestroyQueue_);
        for (Handle handle : components)
            if (Component* component = ResolveComponent(handle)) RemoveComponentNow(*component);
        std::vector<Handle> objects;
        objects.swap(destroyQueue_);
        for (Handle handle : objects)
            if (GameObject* object = Resolve(handle)) DestroyNow(*object);
    }
    CompactRoots();
}

void World::UnloadSceneObjects() {
    std::vector<Handle> doomed;
    for (Handle handle : roots_)
        if (GameObject* root = Resolve(handle); root && !root->persistent_) doomed.push_back(handle);
    for (Handle handle : doomed)
        if (GameObject* root = Resolve(handle)) DestroyNow(*root);
    CompactRoots();
}

// Roots leave the list as tombstones, so removal is O(1); the list is compacted at the end of the frame.
void World::AddRoot(GameObject& object, int siblingIndex) {
    if (siblingIndex < 0 || siblingIndex >= static_cast<int>(roots_.size())) {
        object.slot_ = static_cast<std::uint32_t>(roots_.size());
        roots_.push_back(object.handle_);
        return;
    }
    CompactRoots();
    const auto at = static_cast<std::size_t>(std::min<int>(siblingIndex, static_cast<int>(roots_.size())));
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(at), object.handle_);
    for (std::size_t i = at; i < roots_.size(); ++i)
        Resolve(roots_[i])->slot_ = static_cast<std::uint32_t>(i);
}

void World::RemoveRoot(GameObject& object) {
    if (object.slot_ < roots_.size() && roots_[object.slot_] == object.handle_) {
        roots_[object.slot_] = Handle{};
        ++rootTombstones_;
    }
}

void World::CompactRoots() {
    if (rootTombstones_ == 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        GameObject* root = Resolve(roots_[i]);
        if (!root) continue;
        root->slot_ = static_cast<std::uint32_t>(kept);
        roots_[kept++] = roots_[i];
    }
    roots_.resize(kept);
    rootTombstones_ = 0;
}

bool World::Wants(const Component& component, int list) const {
    if (!component.live_ || component.destroyPending_) return false;
    switch (list) {
    case kStartList:
        return !component.started_ && (component.callbacks_ & Component::kFrameCallbacks) != 0;
    case kUpdateList:
        return component.started_ && (component.callbacks_ & Component::kUpdate) != 0;
    default:
        return component.started_ && (component.callbacks_ & Component::kFixedUpdate) != 0;
    }
}

// Called whenever a component may have come to want a callback. While its list is being walked, an entry goes to
// its place at once, so one later in the order is still called this step.
void World::Schedule(Component& component) {
    for (int kind = 0; kind < kListCount; ++kind) {
        const auto bit = static_cast<std::uint8_t>(1u << kind);
        if ((component.listed_ & bit) != 0 || !Wants(component, kind)) continue;
        component.listed_ |= bit;
        CallbackList& list = lists_[static_cast<std::size_t>(kind)];
        const CallbackList::Entry entry{component.order_, component.handle_};
        if (!list.walking) {
            list.unsorted = list.unsorted || (!list.entries.empty() && list.entries.back().order > entry.order);
            list.entries.push_back(entry);
            continue;
        }
        const auto at = std::upper_bound(list.entries.begin(), list.entries.end(), entry.order,
                                         [](std::uint64_t order, const auto& e) { return order < e.order; });
        const auto index = static_cast<std::size_t>(at - list.entries.begin());
        list.entries.insert(at, entry);
        if (index <= list.cursor) ++list.cursor;
    }
}

// Called whenever a component may have stopped wanting a callback: its entries are checked before the next walk.
void World::Unschedule(const Component& component) {
    for (int kind = 0; kind < kListCount; ++kind)
        if ((component.listed_ & (1u << kind)) != 0) lists_[static_cast<std::size_t>(kind)].stale = true;
}

void World::Prepare(CallbackList& list, int kind) {
    if (list.unsorted)
        std::sort(list.entries.begin(), list.entries.end(),
                  [](const auto& a, const auto& b) { return a.order < b.order; });
    if (list.stale)
        std::erase_if(list.entries, [&](const CallbackList::Entry& entry) {
            Component* component = ResolveComponent(entry.component);
            if (!component) return true;
            if (Wants(*component, kind)) return false;
            component->listed_ &= static_cast<std::uint8_t>(~(1u << kind));
            return true;
        });
    list.unsorted = list.stale = false;
}

// Components added during the walk wait for the next one.
template <class Call> void World::Walk(int kind, Call&& call) {
    CallbackList& list = lists_[static_cast<std::size_t>(kind)];
    Prepare(list, kind);
    const std::uint64_t end = nextOrder_;
    list.walking = true;
    for (list.cursor = 0; list.cursor < list.entries.size(); ++list.cursor) {
        const CallbackList::Entry entry = list.entries[list.cursor];
        if (entry.order >= end) break;
        if (Component* component = ResolveComponent(entry.component); component && Wants(*component, kind))
            call(*component);
    }
    list.walking = false;
}

void World::RunStarts() {
    Walk(kStartList, [&](Component& component) {
        if (!component.IsActiveAndEnabled()) return;
        component.started_ = true;
        lists_[kStartList].stale = true;
        Schedule(component);
        if ((component.callbacks_ & Component::kStart) != 0) Call(component, "Start", [&] { component.Start(); });
    });
}

void World::RunUpdates() {
    Walk(kUpdateList, [](Component& component) { Call(component, "Update", [&] { component.Update(); }); });
}

void World::RunFixedUpdates() {
    Walk(kFixedUpdateList,
         [](Component& component) { Call(component, "FixedUpdate", [&] { component.FixedUpdate(); }); });
}

} // namespace platform

namespace platform {

GameObject* World::Find(std::string_view name) const {
    GameObject* found = nullptr;
    VisitActive([&](GameObject& object) {
        if (object.Name() == name) found = &object;
        return found == nullptr;
    });
    return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    VisitActive([&](GameObject& object) {
        if (object.CompareTag(tag)) found = &object;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    VisitActive([&](GameObject& object) {
        if (object.CompareTag(tag)) found.push_back(&object);
        return true;
    });
    return found;
}

} // namespace platform
