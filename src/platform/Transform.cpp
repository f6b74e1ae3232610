/*
 * Places objects in a parent-child tree and answers questions about their world poses from a cache
 * in each transform. A setter stores a local value and calls Touch. A read goes through
 * CheckedPose, which starts a new period when the scene stamp has changed and lets Recheck compare
 * stamps from the root down, giving an outdated pose a new version. PoseMatrix, PoseInverse,
 * PoseRotation and PoseScale recompute a value when its version is old, so they must follow a
 * CheckedPose call. Child lists may contain holes, which are swept out later.
 */
#include "platform/Transform.h"

#include "platform/Checked.h"
#include "platform/GameObject.h"
#include "platform/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstring>

namespace platform {

std::uint64_t Transform::stampCounter_ = 0;
std::uint64_t Transform::hierarchyStamp_ = 0;
std::vector<Handle> Transform::moved_;
std::uint32_t Transform::movedEpoch_ = 1; // new transforms, at 0, list themselves on their first change
std::uint64_t Transform::poseVersions_ = 0;
Transform::StillPeriod Transform::still_;

void Transform::ListMoved() {
    listedIn_ = movedEpoch_;
    moved_.push_back(owner_.GetHandle());
}

Transform* Transform::Parent() const {
    GameObject* parent = World::current ? World::current->Resolve(parent_) : nullptr;
    return parent ? &parent->transform() : nullptr;
}

Transform& Transform::Root() {
    Transform* at = this;
    while (Transform* parent = at->Parent())
        at = parent;
    return *at;
}

const Transform::WorldPose& Transform::CheckedPose() const {
    const World* world = World::current;
    const std::uint64_t scene = world ? world->SceneStamp() : 0;
    // A new number outdates the checkedIn mark of all poses at once, without a visit to them.
    if (still_.scene != scene || still_.world != world) still_ = {still_.number + 1, scene, world};
    if (!PoseHolds()) Recheck(world);
    return *pose_;
}

// Any pose checked in this period below this transform was checked with it, so this one's root is theirs. A period
// already over (the scene changed since the last read) leaves nothing to unsettle: the next read starts a new one.
void Transform::UnsettleTree() const {
    const World* world = World::current;
    const bool periodGoesOn = still_.world == world && still_.scene == (world ? world->SceneStamp() : 0);
    // Poses of this tree recorded the root's count as treeChanges, so raising it makes their
    // copies differ.
    if (periodGoesOn && pose_ && pose_->checkedIn == still_.number) ++pose_->root->treeChanges_;
}

void Transform::Recheck(const World* world) const {
    if (!pose_) pose_ = std::make_unique<WorldPose>(); // most objects of a scene never have their pose read
    const Transform* parent = pose_->parent;
    if (pose_->checkedIn != still_.number) { // the parent may be another one since
        const GameObject* above = world ? world->Resolve(parent_) : nullptr;
        parent = above ? &above->transform_ : nullptr;
    }
    std::uint64_t parentVersion = 0;
    if (parent) {
        parent->posesBelow_ = true; // and, checked in this period as it is, every transform above it
        // The parent settles first, because its version decides below whether this pose is out of
        // date.
        if (!parent->PoseHolds()) parent->Recheck(world);
        parentVersion = parent->pose_->version;
    }
    // Another parent brings another version, so a change of parent shows here too. Example: this
    // pose was built on parent version 7 and the parent is now at 12, so it gets a new version,
    // which in turn outdates its children. With both stamps equal the version stays, and so do the
    // cached matrix, inverse, rotation and scale.
    if (pose_->changedAt != changedAt_ || pose_->parentVersion != parentVersion) { // versions are never reused
        pose_->parent = parent;
        pose_->parentVersion = parentVersion;
        pose_->changedAt = changedAt_;
        // The newest change on the way to the root: own stamp 5 and the parent's 9 give 9.
        pose_->ancestryChangedAt = parent ? std::max(changedAt_, parent->pose_->ancestryChangedAt) : changedAt_;
        pose_->version = ++poseVersions_;
    }
    pose_->checkedIn = still_.number;
    pose_->root = parent ? parent->pose_->root : this;
    pose_->treeChanges = pose_->root->treeChanges_;
}

// Translation, rotation and scale written straight into the columns: the same numbers as multiplying the three
// matrices, without two full products per level.
const glm::mat4& Transform::PoseMatrix() const {
    // Recheck has already settled the transforms above, so the parent's matrix can be asked for
    // without another check.
    if (pose_->matrixOf == pose_->version) return pose_->matrix;
    const glm::mat3 turn = glm::mat3_cast(localRotation_);
    const glm::mat4 local(Vec4(turn[0] * localScale_.x, 0.0f), Vec4(turn[1] * localScale_.y, 0.0f),
                          Vec4(turn[2] * localScale_.z, 0.0f), Vec4(localPosition_, 1.0f));
    // The parent stands on the left, so the local pose applies first: local x 3 under an unrotated
    // parent at x 10 with scale 2 lands at 10 + 2 * 3 = 16.
    pose_->matrix = pose_->parent ? pose_->parent->PoseMatrix() * local : local;
    pose_->matrixOf = pose_->version;
    return pose_->matrix;
}

const glm::mat4& Transform::PoseInverse() const {
    if (pose_->inverseOf == pose_->version) return pose_->inverse;
    pose_->inverse = glm::inverse(PoseMatrix());
    pose_->inverseOf = pose_->version;
    return pose_->inverse;
}

const Quat& Transform::PoseRotation() const {
    if (pose_->rotationOf == pose_->version) return pose_->rotation;
    pose_->rotation = pose_->parent ? pose_->parent->PoseRotation() * localRotation_ : localRotation_;
    pose_->rotationOf = pose_->version;
    return pose_->rotation;
}

const Vec3& Transform::PoseScale() const {
    if (pose_->scaleOf == pose_->version) return pose_->scale;
    // Multiplied axis by axis without regard to rotation, so for a turned child of an unevenly
    // scaled parent this is an approximation.
    pose_->scale = pose_->parent ? pose_->parent->PoseScale() * localScale_ : localScale_;
    pose_->scaleOf = pose_->version;
    return pose_->scale;
}

// The reference points into the cached pose, which a read after a later move overwrites; copy the
// matrix to keep it.
const glm::mat4& Transform::LocalToWorld() const {
    CheckedPose();
    return PoseMatrix();
}

const glm::mat4& Transform::WorldToLocal() const {
    CheckedPose();
    return PoseInverse();
}

Vec3 Transform::Position() const {
    const Transform* parent = CheckedPose().parent;
    return parent ? Vec3(parent->PoseMatrix() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

Vec3 Transform::LocalPositionFor(const Vec3& position) const {
    const Transform* parent = CheckedPose().parent;
    return parent ? Vec3(parent->PoseInverse() * Vec4(position, 1.0f)) : position;
}

void Transform::SetPosition(const Vec3& position) {
    localPosition_ = LocalPositionFor(position);
    Touch();
}

// Writing back the same bits returns before Touch, so poses built on this one need no new version.
void Transform::SetPositionIfMoved(const Vec3& position) {
    const Vec3 local = LocalPositionFor(position);
    if (std::memcmp(&local, &localPosition_, sizeof local) == 0) return; // == would take -0 for 0
    localPosition_ = local;
    Touch();
}

Quat Transform::Rotation() const {
    CheckedPose();
    return PoseRotation();
}

Quat Transform::LocalRotationFor(const Quat& rotation) const {
    const Transform* parent = CheckedPose().parent;
    // Undoes the parent's turn: 90 degrees wanted under a parent at 30 about the same axis gives
    // 60. Normalizing keeps rounding errors from building up over repeated sets.
    return glm::normalize(parent ? glm::inverse(parent->PoseRotation()) * rotation : rotation);
}

void Transform::SetRotation(const Quat& rotation) {
    localRotation_ = LocalRotationFor(rotation);
    Touch();
}

void Transform::SetRotationIfTurned(const Quat& rotation) {
    const Quat local = LocalRotationFor(rotation);
    if (std::memcmp(&local, &localRotation_, sizeof local) == 0) return;
    localRotation_ = local;
    Touch();
}

Vec3 Transform::LossyScale() const {
    CheckedPose();
    return PoseScale();
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(LocalToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(WorldToLocal() * Vec4(world, 1.0f));
}

void Transform::Translate(const Vec3& offset, Space relativeTo) {
    SetPosition(Position() + (relativeTo == Space::Self ? Rotation() * offset : offset));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space relativeTo) {
    // A turn multiplied on the right acts about the object's own axes, one on the left about the
    // world's.
    const Quat turn = QuatFromEuler(eulerDegrees);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * turn);
    else
        SetRotation(turn * Rotation());
}

void Transform::MarkContactsAbove() const {
    // Stopping at the first marked ancestor relies on the rule that the transforms above a marked
    // one are marked too.
    for (const Transform* above = Parent(); above && !above->contactsBelow_; above = above->Parent())
        above->contactsBelow_ = true;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == Parent()) return;
    // The world pose is read before Reparent, because afterwards the same local values would be
    // taken under the new parent.
    const Vec3 position = Position();
    const Quat rotation = Rotation();
    const Vec3 scale = LossyScale();
    World::current->Reparent(owner_, parent ? &parent->gameObject() : nullptr);
    ++hierarchyStamp_;
    Touch();
    if (!worldPositionStays) return;
    SetPosition(position);
    SetRotation(rotation);
    // World scale 6 under a parent of scale 2 becomes local scale 3; a zero parent axis gives 0
    // instead of a division by zero.
    const Vec3 parentScale = parent ? parent->LossyScale() : kVecOne;
    localScale_ = Vec3(parentScale.x != 0.0f ? scale.x / parentScale.x : 0.0f,
                       parentScale.y != 0.0f ? scale.y / parentScale.y : 0.0f,
                       parentScale.z != 0.0f ? scale.z / parentScale.z : 0.0f);
    Touch();
}

// Called on every step of a walk down a tree: a live child costs two compares, and the errors are worded out of line.
Transform& Transform::GetChild(int index) const {
    SweepLeftChildren();
    if (static_cast<std::size_t>(index) < children_.size()) // a negative index wraps past the end
        if (GameObject* child = World::current->Resolve(children_[static_cast<std::size_t>(index)]))
            return child->transform();
    ThrowNoChild(index);
}

void Transform::AppendChild(GameObject& child) {
    // slot_ is the child's index in children_, which lets RemoveChild find it without a search.
    child.slot_ = static_cast<std::uint32_t>(children_.size());
    children_.push_back(child.handle_);
}

void Transform::InsertChild(GameObject& child, int index) {
    SweepLeftChildren(); // the index counts the children that are there
    if (index < 0 || index >= static_cast<int>(children_.size())) return AppendChild(child);
    children_.insert(children_.begin() + index, child.handle_);
    // The insert shifted the children behind it by one, so their slots are written again.
    for (std::size_t i = static_cast<std::size_t>(index); i < children_.size(); ++i)
        if (GameObject* moved = World::current->Resolve(children_[i])) moved->slot_ = static_cast<std::uint32_t>(i);
}

// The last child leaves without a trace (a parent destroys its children from the back); any other leaves a hole.
void Transform::RemoveChild(const GameObject& child) {
    if (child.slot_ >= children_.size() || children_[child.slot_] != child.handle_) return;
    children_[child.slot_] = Handle{};
    ++leftChildren_;
    while (!children_.empty() && children_.back().IsNull()) {
        children_.pop_back();
        --leftChildren_;
    }
    // Waiting until holes fill more than half the list spreads the cost of a sweep over many
    // removals: 5 holes in 9 slots sweep, 4 do not.
    if (leftChildren_ * 2 > children_.size()) SweepHoles();
}

// Compacts in place and keeps the order, since kept never passes the read position. Handles that
// no longer resolve are dropped along with the holes.
void Transform::SweepHoles() const {
    std::size_t kept = 0;
    for (const Handle handle : children_) {
        GameObject* child = World::current->Resolve(handle);
        if (!child) continue;
        child->slot_ = static_cast<std::uint32_t>(kept);
        children_[kept++] = handle;
    }
    children_.resize(kept);
    leftChildren_ = 0;
}

void Transform::ThrowNoChild(int index) const {
    (void)At(children_, index, "child"); // throws for an index outside the list
    throw std::out_of_range("child: the child has been destroyed");
}

Transform* Transform::FindChild(std::string_view name) const {
    for (Handle handle : children_)
        if (GameObject* child = World::current->Resolve(handle); child && child->Name() == name)
            return &child->transform();
    return nullptr;
}

int Transform::SiblingIndex() const {
    const Transform* parent = Parent();
    const std::vector<Handle>& siblings = parent ? parent->children_ : World::current->Roots();
    int index = 0;
    for (Handle sibling : siblings) {
        if (sibling == owner_.GetHandle()) return index;
        // Holes are not counted: in A, hole, C the index of C is 1.
        if (!sibling.IsNull()) ++index;
    }
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    Transform* parent = Parent();
    World::current->Reparent(owner_, parent ? &parent->gameObject() : nullptr, index);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(-1);
}

std::uint64_t Transform::AncestryChangeStamp() const {
    return CheckedPose().ancestryChangedAt;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* at = this; at; at = at->Parent())
        if (at == &ancestor) return true;
    return false;
}

} // namespace platform
