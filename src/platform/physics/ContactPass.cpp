#include "platform/physics/ContactPass.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

bool IsFinite(const Bounds& bounds) {
    return std::isfinite(bounds.min.x) && std::isfinite(bounds.min.y) && std::isfinite(bounds.min.z) &&
           std::isfinite(bounds.max.x) && std::isfinite(bounds.max.y) && std::isfinite(bounds.max.z);
}

// Longer than this along z, a collider is not looked for among the neighbours of a changed one.
constexpr float kLongExtent = 16.0f;
constexpr std::uint32_t kLookAhead = 8;

} // namespace

std::uint64_t ContactPass::Key(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}

bool ContactPass::Qualifies(const Entry& a, const Entry& b) {
    const std::uint32_t either = a.flags | b.flags;
    return (a.flags & b.flags & kLive) && (either & kTrigger) && (either & kBody) &&
           (a.bodyKey == 0 || a.bodyKey != b.bodyKey);
}

void ContactPass::Add(Collider& collider) {
    if (collider.record_ != Collider::kUnregistered) return;
    std::uint32_t index;
    if (!freeRecords_.empty()) {
        index = freeRecords_.back();
        freeRecords_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
        boxes_.emplace_back();
        position_.push_back(kNoPosition);
    }
    Record& record = records_[index];
    record = Record{};
    record.handle = collider.GetHandle();
    record.collider = &collider;
    record.transform = &collider.transform();
    collider.record_ = index;
    pending_.push_back(index);
}

void ContactPass::Changed(const Collider& collider) {
    if (collider.record_ < records_.size() && records_[collider.record_].collider == &collider)
        records_[collider.record_].dirty = true;
}

void ContactPass::BodyChanged(const Collider& collider) {
    if (collider.record_ < records_.size() && records_[collider.record_].collider == &collider)
        records_[collider.record_].bodyDirty = true;
}

bool ContactPass::HasPair(const Collider& a, const Collider& b) const {
    if (a.record_ >= records_.size() || b.record_ >= records_.size()) return false;
    if (records_[a.record_].collider != &a || records_[b.record_].collider != &b) return false;
    return std::binary_search(pairs_.begin(), pairs_.end(), Key(a.record_, b.record_));
}

void ContactPass::Run() {
    events_.clear();
    ForgetChanges();
    RefreshEntries();
    RemoveDead();
    SortEntries();
    AddPending();
    MapNeighbourhood();
    UpdatePairs();
    FindNewPairs();
    MergeNewPairs();
    FreeDead();
}

void ContactPass::ForgetChanges() {
    for (std::uint32_t index : changedRecords_)
        if (position_[index] != kNoPosition) entries_[position_[index]].flags &= ~kChanged;
    changedRecords_.clear();
}

// Brings the record up to date with its collider, and its entry when that changed: its flags, and its box when
// the transform or the shape changed since the last step. True when it changed. A collider that is being
// destroyed stays until it is gone; the calls of its contacts are skipped meanwhile.
bool ContactPass::Refresh(std::uint32_t index, Entry& entry) {
    Record& record = records_[index];
    const std::uint32_t before = record.flags;
    if (World::current->ResolveComponent(record.handle) != record.collider) {
        record.flags = entry.flags = kDead;
        return false;
    }
    const Collider& collider = *record.collider;
    bool reshaped = false;
    if (record.dirty) {
        record.dirty = false;
        record.live = collider.IsActiveAndEnabled();
        record.trigger = collider.IsTrigger();
        const BoxShape shape = collider.Shape();
        reshaped = !(shape == record.shape);
        record.shape = shape;
    }
    if (!record.live) {
        if (before != 0) record.flags = entry.flags = 0;
        return false;
    }
    const std::uint64_t stamp = record.transform->ChangeStamp();
    const bool moved = !(before & kLive) || stamp != record.stamp || reshaped;
    std::uint32_t flags = kLive | (before & (kAligned | kLong));
    if (moved) {
        record.stamp = stamp;
        if (!PlaceBox(index, entry)) return false;
        flags = kLive | (entry.flags & (kAligned | kLong));
    }
    const bool bodyChanged = RefreshBody(record, moved);
    if (record.trigger) flags |= kTrigger;
    if (record.bodyKey != 0) flags |= kBody;
    record.flags = flags;
    if (!moved && !bodyChanged && !((before ^ flags) & kTrigger)) return false;
    entry.flags = flags | kChanged;
    entry.bodyKey = record.bodyKey;
    return true;
}

// The world box and bounds from the transform; false, and out of every contact, when they are not numbers.
bool ContactPass::PlaceBox(std::uint32_t index, Entry& entry) {
    Record& record = records_[index];
    OrientedBox& box = boxes_[index];
    const Transform& transform = *record.transform;
    box = transform.Parent() ? OrientedBox::Place(transform.LocalToWorld(), record.shape)
                             : OrientedBox::Place(transform.LocalPosition(), transform.LocalRotation(),
                                                  transform.LocalScale(), record.shape);
    const Bounds bounds = box.WorldBounds();
    if (!IsFinite(bounds)) {
        if (!record.warnedNotFinite)
            Log::Warning("{} has a position, rotation or size that is not a number; it takes no part in contacts",
                         record.collider->Describe());
        record.warnedNotFinite = true;
        record.flags = entry.flags = 0;
        return false;
    }
    entry.minX = bounds.min.x;
    entry.maxX = bounds.max.x;
    entry.minY = bounds.min.y;
    entry.maxY = bounds.max.y;
    entry.minZ = bounds.min.z;
    entry.maxZ = bounds.max.z;
    entry.flags = (box.IsAxisAligned() ? std::uint32_t(kAligned) : 0u) |
                  (bounds.max.z - bounds.min.z > kLongExtent ? std::uint32_t(kLong) : 0u);
    return true;
}

// A body on the collider's own object stays the nearest one until it goes; one above may change whenever
// the hierarchy does, which also changes the transform stamp.
bool ContactPass::RefreshBody(Record& record, bool moved) {
    const bool bodyGone = !record.body.IsNull() && !World::current->ResolveComponent(record.body);
    if (!record.bodyDirty && !bodyGone && (record.bodyOnSelf || !moved)) return false;
    record.bodyDirty = false;
    const Rigidbody* body = record.collider->attachedRigidbody();
    const Handle handle = body ? body->GetHandle() : Handle{};
    record.bodyOnSelf = body && &body->gameObject() == &record.collider->gameObject();
    record.bodyKey = body ? handle.index + 1 : 0;
    if (handle == record.body) return false;
    record.body = handle;
    return true;
}

void ContactPass::RefreshEntries() {
    const std::uint32_t count = static_cast<std::uint32_t>(records_.size());
    for (std::uint32_t index = 0; index < count; ++index) {
        // The objects are scattered on the heap: ask for those a few records ahead while this one is checked.
        if (index + kLookAhead < count) {
            const Record& ahead = records_[index + kLookAhead];
            __builtin_prefetch(ahead.collider);
            __builtin_prefetch(ahead.transform);
        }
        const std::uint32_t position = position_[index];
        if (position == kNoPosition) continue; // free or pending
        if (Refresh(index, entries_[position]))
            changedRecords_.push_back(index);
        else if (records_[index].flags & kDead)
            dead_.push_back(index);
    }
}

void ContactPass::RemoveDead() {
    if (dead_.empty()) return;
    std::erase_if(entries_, [](const Entry& entry) { return (entry.flags & kDead) != 0; });
    for (std::uint32_t index : dead_)
        position_[index] = kNoPosition;
    IndexPositions();
}

// The list was sorted on the last step and the colliders moved a little since: insertion sort is linear then.
void ContactPass::SortEntries() {
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        if (!(entries_[i].minZ < entries_[i - 1].minZ)) continue;
        const Entry moving = entries_[i];
        std::size_t j = i;
        for (; j > 0 && moving.minZ < entries_[j - 1].minZ; --j) {
            entries_[j] = entries_[j - 1];
            position_[entries_[j].record] = static_cast<std::uint32_t>(j);
        }
        entries_[j] = moving;
        position_[moving.record] = static_cast<std::uint32_t>(j);
    }
}

void ContactPass::AddPending() {
    if (pending_.empty()) return;
    const std::size_t oldCount = entries_.size();
    for (std::uint32_t index : pending_) {
        Entry entry{0, 0, 0, 0, 0, 0, index, 0, 0};
        if (Refresh(index, entry)) changedRecords_.push_back(index);
        if (entry.flags & kDead)
            dead_.push_back(index);
        else
            entries_.push_back(entry);
    }
    pending_.clear();
    auto byMinZ = [](const Entry& x, const Entry& y) { return x.minZ < y.minZ; };
    const auto middle = entries_.begin() + static_cast<std::ptrdiff_t>(oldCount);
    std::stable_sort(middle, entries_.end(), byMinZ);
    scratch_.resize(entries_.size());
    std::merge(entries_.begin(), middle, middle, entries_.end(), scratch_.begin(), byMinZ);
    entries_.swap(scratch_);
    IndexPositions();
}

void ContactPass::IndexPositions() {
    for (std::size_t p = 0; p < entries_.size(); ++p)
        position_[entries_[p].record] = static_cast<std::uint32_t>(p);
}

// How far back along z a changed collider must look for partners, and which colliders are too long for that.
void ContactPass::MapNeighbourhood() {
    float reach = 0.0f;
    long_.clear();
    for (std::size_t p = 0; p < entries_.size(); ++p) {
        const Entry& entry = entries_[p];
        if ((entry.flags & (kLive | kLong)) == kLive)
            reach = std::max(reach, entry.maxZ - entry.minZ);
        else if (entry.flags & kLive)
            long_.push_back(static_cast<std::uint32_t>(p));
    }
    reach_ = reach;
}

bool ContactPass::Touching(const Entry& a, const Entry& b) const {
    if (a.minX > b.maxX || b.minX > a.maxX || a.minY > b.maxY || b.minY > a.maxY || a.minZ > b.maxZ || b.minZ > a.maxZ)
        return false;
    return (a.flags & b.flags & kAligned) || Overlaps(boxes_[a.record], boxes_[b.record]);
}

// Pairs whose collider went away or stopped qualifying end silently; pairs that moved apart end.
void ContactPass::UpdatePairs() {
    std::size_t kept = 0;
    for (const std::uint64_t key : pairs_) {
        const std::uint32_t positionA = position_[key >> 32];
        const std::uint32_t positionB = position_[key & 0xffffffffu];
        if (positionA == kNoPosition || positionB == kNoPosition) continue;
        const Entry& a = entries_[positionA];
        const Entry& b = entries_[positionB];
        if (!Qualifies(a, b)) continue;
        if (((a.flags | b.flags) & kChanged) && !Touching(a, b)) {
            events_.push_back({records_[a.record].handle, records_[b.record].handle, false});
            continue;
        }
        pairs_[kept++] = key;
    }
    pairs_.resize(kept);
}

void ContactPass::FindNewPairs() {
    changed_.clear();
    for (std::uint32_t index : changedRecords_)
        if (records_[index].flags & kLive) changed_.push_back(position_[index]);
    for (std::uint32_t position : changed_)
        FindPartners(position);
}

// Each pair is looked at once: a changed collider looks at every collider that starts within its extent along
// z, and at the unchanged ones behind it that reach it (a changed one behind it has already looked ahead).
void ContactPass::FindPartners(std::uint32_t position) {
    const Entry& x = entries_[position];
    const std::size_t count = entries_.size();
    for (std::size_t j = position + 1; j < count && entries_[j].minZ <= x.maxZ; ++j)
        Consider(x, entries_[j]);

    const float from = (x.flags & kLong) ? -std::numeric_limits<float>::infinity() : x.minZ - reach_;
    for (std::size_t j = position; j-- > 0 && entries_[j].minZ >= from;) {
        const Entry& y = entries_[j];
        if (!(y.flags & (kChanged | kLong)) && y.maxZ >= x.minZ) Consider(y, x);
    }
    for (std::uint32_t j : long_) {
        if (j >= position) break;
        const Entry& y = entries_[j];
        if (!(y.flags & kChanged) && y.maxZ >= x.minZ) Consider(y, x);
    }
}

// x and y overlap along z.
void ContactPass::Consider(const Entry& x, const Entry& y) {
    if (!Qualifies(x, y)) return;
    if (y.minX > x.maxX || x.minX > y.maxX || y.minY > x.maxY || x.minY > y.maxY) return;
    if (!(x.flags & y.flags & kAligned) && !Overlaps(boxes_[x.record], boxes_[y.record])) return;
    const std::uint64_t key = Key(x.record, y.record);
    if (!std::binary_search(pairs_.begin(), pairs_.end(), key)) newPairs_.push_back(key);
}

void ContactPass::MergeNewPairs() {
    if (newPairs_.empty()) return;
    std::sort(newPairs_.begin(), newPairs_.end());
    for (const std::uint64_t key : newPairs_)
        events_.push_back({records_[key >> 32].handle, records_[key & 0xffffffffu].handle, true});
    mergedPairs_.resize(pairs_.size() + newPairs_.size());
    std::merge(pairs_.begin(), pairs_.end(), newPairs_.begin(), newPairs_.end(), mergedPairs_.begin());
    pairs_.swap(mergedPairs_);
    newPairs_.clear();
}

void ContactPass::FreeDead() {
    for (std::uint32_t index : dead_) {
        records_[index] = Record{};
        position_[index] = kNoPosition;
        freeRecords_.push_back(index);
    }
    dead_.clear();
}

} // namespace platform
