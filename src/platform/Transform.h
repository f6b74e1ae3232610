#pragma once
// Position, rotation and scale of a scene object, relative to its parent, and the ordered list of children.

#include "platform/Handle.h"
#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;
class World;

enum class Space { Self, World };

class Transform {
public:
    GameObject& gameObject() const { return owner_; }

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& position) {
        localPosition_ = position;
        Touch();
    }
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& rotation) {
        localRotation_ = glm::normalize(rotation);
        Touch();
    }
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& scale) {
        localScale_ = scale;
        Touch();
    }

    Vec3 Position() const;
    void SetPosition(const Vec3& position);
    Quat Rotation() const;
    void SetRotation(const Quat& rotation);
    // As SetPosition and SetRotation, but a local value that comes out the very same, bit for bit, is not written:
    // the transform keeps its stamp, so poses and caches kept from it still hold and it is not listed as moved.
    void SetPositionIfMoved(const Vec3& position);
    void SetRotationIfTurned(const Quat& rotation);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    Vec3 LossyScale() const;
    // Kept by the transform: a reference held on to changes with a later read once this transform or one above moved.
    const glm::mat4& LocalToWorld() const;
    const glm::mat4& WorldToLocal() const; // the inverse of LocalToWorld()

    Vec3 Forward() const { return Rotation() * kVecForward; }
    Vec3 Up() const { return Rotation() * kVecUp; }
    Vec3 Right() const { return Rotation() * kVecRight; }

    void Translate(const Vec3& offset, Space relativeTo = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;

    Transform* Parent() const;
    // The parent as a handle: comparing it costs no look-up.
    Handle ParentHandle() const { return parent_; }
    // Keeps the world pose by default, as a drag in an editor would; false keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();

    int ChildCount() const {
        SweepLeftChildren();
        return static_cast<int>(children_.size());
    }
    Transform& GetChild(int index) const; // throws std::out_of_range
    // The children in order, for a walk over all of them that resolves each handle itself.
    const std::vector<Handle>& ChildHandles() const {
        SweepLeftChildren();
        return children_;
    }
    Transform* FindChild(std::string_view name) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;

    // Grows whenever the local pose, scale or parent of this transform or of an ancestor changes, so a cache of
    // world values can tell it is stale without recomputing them.
    std::uint64_t ChangeStamp() const { return parent_.IsNull() ? changedAt_ : AncestryChangeStamp(); }
    // Grows whenever any transform gets another parent: what sits above an object can only have changed then.
    static std::uint64_t HierarchyStamp() { return hierarchyStamp_; }

    // The objects whose transform changed since the last ForgetMoved(), each once, in the order they first
    // changed; what sits below one moved with it. An entry may name an object since destroyed.
    static const std::vector<Handle>& Moved() { return moved_; }
    static void ForgetMoved() {
        moved_.clear();
        ++movedEpoch_;
    }

private:
    friend class ContactPass;
    friend class GameObject;
    friend class World;
    static constexpr std::uint32_t kNoContact = UINT32_MAX;
    explicit Transform(GameObject& owner) : owner_(owner) { changedAt_ = ++stampCounter_; }
    void Touch() {
        changedAt_ = ++stampCounter_;
        if (posesBelow_) UnsettleTree();
        if (listedIn_ != movedEpoch_) ListMoved();
    }
    void ListMoved();
    [[noreturn]] void ThrowNoChild(int index) const;
    // The child list's bookkeeping; World decides who joins and leaves. A child's slot_ is its index in the list.
    void AppendChild(GameObject& child);
    void InsertChild(GameObject& child, int index); // an index outside the list appends
    void RemoveChild(const GameObject& child);
    void SweepLeftChildren() const {
        if (leftChildren_ != 0) SweepHoles();
    }
    void SweepHoles() const;
    // A transform that kept poses were checked under changed: those of its tree are checked again when next read.
    void UnsettleTree() const;
    // Tells every transform above this one that a collider sits below it, so a move of theirs reaches it.
    void MarkContactsAbove() const;
    std::uint64_t AncestryChangeStamp() const;
    // The local values SetPosition and SetRotation write for a world position or rotation.
    Vec3 LocalPositionFor(const Vec3& position) const;
    Quat LocalRotationFor(const Quat& rotation) const;

    // The world pose as last worked out, each part only once it is read. It holds while this transform's stamp,
    // its parent and the parent's pose are the ones it was worked out from: a fresh version then tells a child
    // its own pose is stale, whatever the stamps above compare as.
    struct WorldPose {
        const Transform* parent = nullptr;
        std::uint64_t parentVersion = 0;
        std::uint64_t changedAt = 0;
        std::uint64_t ancestryChangedAt = 0; // the latest changedAt_ of this transform and those above
        std::uint64_t version = 0;
        std::uint64_t checkedIn = 0;     // the still period it was last checked in
        const Transform* root = nullptr; // the top of its tree, as it was during that period
        std::uint64_t treeChanges = 0;   // the root's treeChanges_ when it was last checked
        std::uint64_t matrixOf = 0, inverseOf = 0, rotationOf = 0, scaleOf = 0; // the version each part is of
        glm::mat4 matrix{1.0f};
        glm::mat4 inverse{1.0f};
        Quat rotation = QuatIdentity();
        Vec3 scale{1.0f};
    };
    // Brings the pose up to date with this transform and every one above it (the parts are redone when read).
    const WorldPose& CheckedPose() const;
    void Recheck(const World* world) const; // for the still period under way, this one and those above
    // The parts of a pose already checked: what sits above it has been checked with it.
    const glm::mat4& PoseMatrix() const;
    const glm::mat4& PoseInverse() const;
    const Quat& PoseRotation() const;
    const Vec3& PoseScale() const;

    static std::uint64_t stampCounter_;
    static std::uint64_t hierarchyStamp_;
    static std::vector<Handle> moved_;
    static std::uint32_t movedEpoch_;
    static std::uint64_t poseVersions_;
    // A still period lasts while the current world and what it holds stay the same, so every parent is the one it
    // was. A pose checked during it holds unchecked until it ends, its own transform changes or a transform of its
    // tree that kept poses were checked under changes (its root's treeChanges_ grows): a hand that moves every frame
    // leaves the poses of the track alone.
    struct StillPeriod {
        std::uint64_t number = 1; // above every new pose's checkedIn
        std::uint64_t scene = 0;
        const World* world = nullptr;
    };
    static StillPeriod still_;
    // The root is only followed for a pose checked in the period under way: nothing has been destroyed since.
    bool PoseHolds() const {
        return pose_ && pose_->checkedIn == still_.number && pose_->changedAt == changedAt_ &&
               pose_->treeChanges == pose_->root->treeChanges_;
    }

    GameObject& owner_; // the object this transform is part of: same lifetime
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = QuatIdentity();
    Vec3 localScale_{1.0f};
    Handle parent_;
    // A child that leaves keeps its place as a null handle until holes are half the list or someone asks for the
    // children by position: leaving a parent of thousands (a level's track) then costs no shift of the list.
    mutable std::vector<Handle> children_;
    mutable std::uint32_t leftChildren_ = 0; // null handles in children_
    std::uint64_t changedAt_ = 0;
    std::uint32_t listedIn_ = 0;              // the epoch of Moved() it was last listed in
    std::uint32_t firstContact_ = kNoContact; // the contact pass's first collider record on this object
    mutable std::uint32_t walkedIn_ = 0;      // the contact pass's last walk of moved transforms that reached it
    // Set once a collider has sat anywhere below; never cleared, so at worst a move walks a subtree for nothing.
    mutable bool contactsBelow_ = false;
    // Set once a pose was checked with this transform as its parent; never cleared. While it is unset no kept pose
    // depends on this one, so a change of it leaves its tree settled (the pieces of a chain move every step, and a
    // headless run never reads the poses of their decorations).
    mutable bool posesBelow_ = false;
    mutable std::uint64_t treeChanges_ = 0; // on a root: grows when a transform of its tree unsettles it
    mutable std::unique_ptr<WorldPose> pose_;
};

} // namespace platform
