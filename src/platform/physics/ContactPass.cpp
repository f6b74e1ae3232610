#include "platform/physics/ContactPass.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool IsFinite(const Bounds &bounds) {
    return std::isfinite(bounds.min.x) && std::isfinite(bounds.min.y) && std::isfinite(bounds.min.z) &&
           std::isfinite(bounds.max.x) && std::isfinite(bounds.max.y) && std::isfinite(bounds.max.z);
}

} // namespace

std::uint64_t ContactPass::Key(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}

bool ContactPass::Qualifies(std::uint32_t flagsA, std::uint32_t flagsB, std::uint32_t bodyA, std::uint32_t bodyB) {
    const std::uint32_t either = flagsA | flagsB;
    return (flagsA & flagsB & kLive) && (either & kTrigger) && (either & kBody) && (bodyA == 0 || bodyA != bodyB);
}

void ContactPass::Add(Collider &collider) {
    if (collider.record_ != Collider::kUnregistered) return;
    std::uint32_t index;
    if (!freeRecords_.empty()) {
        index = freeRecords_.back();
        freeRecords_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record &record = records_[index];
    record = Record{};
    record.handle = collider.GetHandle();
    record.collider = &collider;
    record.transform = &collider.transform();
    collider.record_ = index;
    pending_.push_back(index);
}

void ContactPass::BodyChanged(const Collider &collider) {
    if (collider.record_ < records_.size() && records_[collider.record_].collider == &collider)
        records_[collider.record_].bodyDirty = true;
}

bool ContactPass::HasPair(const Collider &a, const Collider &b) const {
    if (a.record_ >= records_.size() || b.record_ >= records_.size()) return false;
    if (records_[a.record_].collider != &a || records_[b.record_].collider != &b) return false;
    return std::binary_search(pairs_.begin(), pairs_.end(), Key(a.record_, b.record_));
}

void ContactPass::Run() {
    events_.clear();
    RefreshEntries();
    RemoveDead();
    SortEntries();
    AddPending();
    UpdatePairs();
    FindNewPairs();
    MergeNewPairs();
    FreeDead();
}

// Updates the record's flags, and its box when the transform or the shape changed. False once the collider
// is gone.
bool ContactPass::Refresh(Record &record) {
    const std::uint32_t before = record.flags;
    if (World::current->ResolveComponent(record.handle) != record.collider) {
        record.flags = kDead;
        return false;
    }
    const Collider &collider = *record.collider;
    if (!collider.IsActiveAndEnabled() || collider.gameObject().IsDestroyPending()) {
        record.flags = 0;
        return true;
    }
    std::uint32_t flags = kLive;
    const std::uint64_t stamp = record.transform->ChangeStamp();
    const BoxShape shape = collider.Shape();
    const bool moved = !(before & kLive) || stamp != record.stamp || !(shape == record.shape);
    if (moved) {
        record.stamp = stamp;
        record.shape = shape;
        record.box = OrientedBox::Place(record.transform->LocalToWorld(), shape);
        record.bounds = record.box.WorldBounds();
        record.axisAligned = record.box.IsAxisAligned();
    }
    if (!IsFinite(record.bounds)) {
        if (!record.warnedNotFinite)
            Log::Warning("{} has a position, rotation or size that is not a number; it takes no part in contacts",
                         collider.Describe());
        record.warnedNotFinite = true;
        record.flags = 0;
        return true;
    }
    const bool bodyChanged = RefreshBody(record, moved);
    if (collider.isTrigger) flags |= kTrigger;
    if (!record.body.IsNull()) flags |= kBody;
    if (moved || bodyChanged || ((before ^ flags) & kTrigger)) flags |= kChanged;
    record.flags = flags;
    return true;
}

// A body on the collider's own object stays the nearest one until it goes; one above may change whenever
// the hierarchy does, which also changes the transform stamp.
bool ContactPass::RefreshBody(Record &record, bool moved) {
    const bool bodyGone = !record.body.IsNull() && !World::current->ResolveComponent(record.body);
    if (!record.bodyDirty && !bodyGone && (record.bodyOnSelf || !moved)) return false;
    record.bodyDirty = false;
    const Rigidbody *body = record.collider->attachedRigidbody();
    const Handle handle = body ? body->GetHandle() : Handle{};
    record.bodyOnSelf = body && &body->gameObject() == &record.collider->gameObject();
    record.bodyKey = body ? handle.index + 1 : 0;
    if (handle == record.body) return false;
    record.body = handle;
    return true;
}

void ContactPass::RefreshEntries() {
    for (Entry &entry : entries_) {
        Record &record = records_[entry.record];
        if (!Refresh(record)) dead_.push_back(entry.record);
        entry.minX = record.bounds.min.x;
        entry.maxX = record.bounds.max.x;
        entry.minY = record.bounds.min.y;
        entry.maxY = record.bounds.max.y;
        entry.minZ = record.bounds.min.z;
        entry.maxZ = record.bounds.max.z;
        entry.bodyKey = record.bodyKey;
        entry.flags = record.flags;
    }
}

void ContactPass::RemoveDead() {
    if (dead_.empty()) return;
    std::erase_if(entries_, [](const Entry &entry) { return (entry.flags & kDead) != 0; });
}

// The list was sorted on the last step and the colliders moved a little since: insertion sort is linear then.
void ContactPass::SortEntries() {
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        if (!(entries_[i].minZ < entries_[i - 1].minZ)) continue;
        const Entry moving = entries_[i];
        std::size_t j = i;
        for (; j > 0 && moving.minZ < entries_[j - 1].minZ; --j)
            entries_[j] = entries_[j - 1];
        entries_[j] = moving;
    }
}

void ContactPass::AddPending() {
    if (pending_.empty()) return;
    const std::size_t oldCount = entries_.size();
    for (std::uint32_t index : pending_) {
        Record &record = records_[index];
        if (!Refresh(record)) {
            dead_.push_back(index);
            continue;
        }
        const Bounds &b = record.bounds;
        entries_.push_back({b.min.x, b.max.x, b.min.y, b.max.y, b.min.z, b.max.z, index, record.bodyKey, record.flags});
    }
    pending_.clear();
    auto byMinZ = [](const Entry &x, const Entry &y) { return x.minZ < y.minZ; };
    const auto middle = entries_.begin() + static_cast<std::ptrdiff_t>(oldCount);
    std::stable_sort(middle, entries_.end(), byMinZ);
    scratch_.resize(entries_.size());
    std::merge(entries_.begin(), middle, middle, entries_.end(), scratch_.begin(), byMinZ);
    entries_.swap(scratch_);
}

bool ContactPass::Touching(const Record &a, const Record &b) const {
    if (!a.bounds.Intersects(b.bounds)) return false;
    return (a.axisAligned && b.axisAligned) || Overlaps(a.box, b.box);
}

// Pairs whose collider went away or stopped qualifying end silently; pairs that moved apart end.
void ContactPass::UpdatePairs() {
    std::size_t kept = 0;
    for (const std::uint64_t key : pairs_) {
        const Record &a = records_[key >> 32];
        const Record &b = records_[key & 0xffffffffu];
        if (!Qualifies(a.flags, b.flags, a.bodyKey, b.bodyKey)) continue;
        if (((a.flags | b.flags) & kChanged) && !Touching(a, b)) {
            events_.push_back({a.handle, b.handle, false});
            continue;
        }
        pairs_[kept++] = key;
    }
    pairs_.resize(kept);
}

// Each pair is looked at once, from the side that comes first along z: a changed collider looks at every
// collider ahead of it within its extent, an unchanged one only at the changed ones.
void ContactPass::FindNewPairs() {
    changed_.clear();
    for (std::size_t p = 0; p < entries_.size(); ++p)
        if (entries_[p].flags & kChanged) changed_.push_back(static_cast<std::uint32_t>(p));
    if (changed_.empty()) return;

    std::size_t nextChanged = 0;
    const std::size_t count = entries_.size();
    for (std::size_t p = 0; p < count; ++p) {
        const Entry &x = entries_[p];
        if (x.flags & kChanged) {
            ++nextChanged;
            for (std::size_t j = p + 1; j < count && entries_[j].minZ <= x.maxZ; ++j)
                Consider(x, entries_[j]);
        } else if (x.flags & kLive) {
            for (std::size_t m = nextChanged; m < changed_.size() && entries_[changed_[m]].minZ <= x.maxZ; ++m)
                Consider(x, entries_[changed_[m]]);
        }
    }
}

// y starts within x's extent along z.
void ContactPass::Consider(const Entry &x, const Entry &y) {
    if (!Qualifies(x.flags, y.flags, x.bodyKey, y.bodyKey)) return;
    if (y.minX > x.maxX || x.minX > y.maxX || y.minY > x.maxY || x.minY > y.maxY) return;
    const Record &a = records_[x.record];
    const Record &b = records_[y.record];
    if (!(a.axisAligned && b.axisAligned) && !Overlaps(a.box, b.box)) return;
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
        freeRecords_.push_back(index);
    }
    dead_.clear();
}

} // namespace platform
