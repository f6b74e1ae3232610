#include "platform/physics/ContactPass.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

namespace platform {

namespace {

bool IsFinite(const Bounds& bounds) {
    return std::isfinite(bounds.min.x) && std::isfinite(bounds.min.y) && std::isfinite(bounds.min.z) &&
           std::isfinite(bounds.max.x) && std::isfinite(bounds.max.y) && std::isfinite(bounds.max.z);
}

// Longer than this along z, a collider is not looked for among the neighbours of a changed one.
constexpr float kLongExtent = 16.0f;
constexpr std::size_t kSweepAhead = 4;
constexpr std::size_t kMovedAhead = 8;
constexpr std::size_t kReadAhead = 16;

} // namespace

// The first entry that starts at or after `from`, galloping out from where it was on the last step: colliders
// barely move between steps, so that is a probe or two.
std::size_t ContactPass::Seek(const std::vector<Entry>& entries, std::size_t hint, float from) {
    const std::size_t count = entries.size();
    hint = std::min(hint, count);
    std::size_t low = hint;
    std::size_t high = hint;
    std::size_t step = 1;
    if (hint < count && entries[hint].minZ < from) {
        low = high = hint + 1;
        while (high < count && entries[high].minZ < from) {
            low = high + 1;
            high = std::min(count, high + step);
            step *= 2;
        }
    } else {
        while (low > 0 && entries[low - 1].minZ >= from) {
            high = low - 1;
            low = low > step ? low - step : 0;
            step *= 2;
        }
    }
    const auto begin = entries.begin();
    return static_cast<std::size_t>(std::partition_point(begin + static_cast<std::ptrdiff_t>(low),
                                                         begin + static_cast<std::ptrdiff_t>(high),
                                                         [from](const Entry& entry) { return entry.minZ < from; }) -
                                    begin);
}

std::uint64_t ContactPass::Key(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}

// Whether a pair may meet at all, from its flags alone.
bool ContactPass::Qualifies(const Entry& a, const Entry& b) {
    const std::uint32_t either = a.flags | b.flags;
    return bool(a.flags & b.flags & kLive) & bool(either & kTrigger) & bool(either & kBody) &
           ((a.bodyKey == 0) | (a.bodyKey != b.bodyKey));
}

// What qualifies a neighbour as x's partner, worked out once for all its neighbours: live, a trigger unless x is
// one, with a body unless x has one, none of the flags to skip, and not on x's body, folded into one look at its
// flags; and overlapping x across. Written without early exits: the sweep asks this of every neighbour, and
// branches on its answers mispredict.
class ContactPass::Wanted {
public:
    Wanted(const Entry& x, std::uint32_t skip)
        : want_(Want(x)), mask_(want_ | skip), bodyKey_(x.bodyKey),
          minZ_(x.minZ), limit_{x.maxX, -x.minX, x.maxY, -x.minY} {}
    // The same, with other flags to skip.
    Wanted Skipping(std::uint32_t skip) const {
        Wanted other = *this;
        other.mask_ = want_ | skip;
        return other;
    }
    // Overlaps x across and qualifies; whether it overlaps along z is the caller's to know. An entry has a body key
    // exactly when it has kBody: when x has none, the flags already ask for a body, which is never x's key 0, so
    // the keys alone say whether they share a body.
    [[gnu::always_inline]] bool Across(const Entry& y) const {
        return ((y.flags & mask_) == want_) & (y.bodyKey != bodyKey_) & OverlapsAcross(y);
    }
    // y starts no later than x ends: it meets x when it also reaches it.
    [[gnu::always_inline]] bool Meets(const Entry& y) const { return (y.maxZ >= minZ_) & Across(y); }

private:
    using Lanes = float __attribute__((vector_size(16)));
    using LaneMask = std::int32_t __attribute__((vector_size(16)));
    static std::uint32_t Want(const Entry& x) {
        if (!(x.flags & kLive)) return kLive | kDead; // no entry has both: nothing qualifies
        return kLive | ((x.flags & kTrigger) ? 0u : std::uint32_t(kTrigger)) |
               ((x.flags & kBody) ? 0u : std::uint32_t(kBody));
    }
    // The four tests along x and y at once: y.minX <= x.maxX, -y.maxX <= -x.minX, and the same along y. A flip of
    // the sign bit negates exactly, so each says what the plain comparison says.
    [[gnu::always_inline]] bool OverlapsAcross(const Entry& y) const {
        static_assert(offsetof(Entry, maxY) == offsetof(Entry, minX) + 3 * sizeof(float));
        Lanes across;
        std::memcpy(&across, &y.minX, sizeof across);
        const LaneMask flip{0, INT32_MIN, 0, INT32_MIN};
        const LaneMask inside = reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(across) ^ flip) <= limit_;
#if defined(__SSE__)
        return __builtin_ia32_movmskps(reinterpret_cast<Lanes>(inside)) == 0xf; // one instruction gathers the four
#else
        std::uint64_t halves[2];
        std::memcpy(halves, &inside, sizeof halves);
        return (halves[0] & halves[1]) == ~std::uint64_t(0);
#endif
    }
    // Kept by value, not as a reference to x, so the scans hold them in registers.
    std::uint32_t want_;
    std::uint32_t mask_;
    std::uint32_t bodyKey_;
    float minZ_;
    Lanes limit_;
};

// A runtime started inside another one has its own objects: the outer one's moves wait for it to come back.
ContactPass::ContactPass() : outerMoved_(std::move(Transform::moved_)), outerEpoch_(Transform::movedEpoch_) {
    Transform::moved_.clear();
    ++Transform::movedEpoch_;
}

ContactPass::~ContactPass() {
    Transform::moved_ = std::move(outerMoved_);
    Transform::movedEpoch_ = outerEpoch_;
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
        owners_.emplace_back();
        boxes_.emplace_back();
        position_.push_back(kNoPosition);
        sweepOf_.push_back(0);
        hint_.push_back(0);
        found_.emplace_back();
        links_.Resize(records_.size());
    }
    Record& record = records_[index];
    record = Record{};
    record.transform = &collider.transform();
    owners_[index] = {collider.GetHandle(), &collider, collider.gameObject().GetHandle()};
    record.nextOnObject = std::exchange(record.transform->firstContact_, index);
    record.transform->MarkContactsAbove();
    collider.record_ = index;
    pending_.push_back(index);
}

void ContactPass::Touch(std::uint32_t index) {
    Record& record = records_[index];
    if (record.listed) return;
    record.listed = true;
    touched_.push_back(index);
}

void ContactPass::Changed(const Collider& collider) {
    if (collider.record_ < records_.size() && owners_[collider.record_].collider == &collider) {
        records_[collider.record_].dirty = true;
        Touch(collider.record_);
    }
}

void ContactPass::BodyChanged(const Collider& collider) {
    if (collider.record_ < records_.size() && owners_[collider.record_].collider == &collider) {
        records_[collider.record_].bodyDirty = true;
        Touch(collider.record_);
    }
}

bool ContactPass::HasPair(const Collider& a, const Collider& b) const {
    if (a.record_ >= records_.size() || b.record_ >= records_.size()) return false;
    if (owners_[a.record_].collider != &a || owners_[b.record_].collider != &b) return false;
    return links_.Has(a.record_, b.record_);
}

void ContactPass::Run() {
    events_.clear();
    ++run_;
    TakeMoved();
    RefreshEntries();
    RemoveGone();
    SortEntries();
    AddPending();
    DropLostPairs();
    FindPairs();
    EndUnseenPairs();
    ForgetChanges();
    ReportEvents();
    FreeDead();
}

// The changed marks serve this run's search alone; they go while the entries the search just read are still at hand.
void ContactPass::ForgetChanges() {
    for (std::uint32_t index : changedRecords_)
        if (position_[index] != kNoPosition) EntryOf(index).flags &= ~kChanged;
    changedRecords_.clear();
}

// Brings the record up to date with its collider, and its entry when that changed: its flags, and its box when
// the transform or the shape changed since the last step; says whether it changed or can no longer touch
// anything. A collider that is being destroyed stays until it is gone; the calls of its contacts are skipped
// meanwhile. Long colliders are listed apart, as the neighbourhood of a changed collider does not cover them.
ContactPass::Outcome ContactPass::Refresh(std::uint32_t index, Entry& entry) {
    const bool wasLong = (records_[index].flags & kLong) != 0;
    const Outcome outcome = ReadRecord(index, entry);
    const bool isLong = (records_[index].flags & (kLive | kLong)) == (kLive | kLong);
    if (isLong && !wasLong) longRecords_.push_back(index);
    if (wasLong && !isLong) std::erase(longRecords_, index);
    return outcome;
}

ContactPass::Outcome ContactPass::ReadRecord(std::uint32_t index, Entry& entry) {
    Record& record = records_[index];
    const std::uint32_t before = record.flags;
    const Outcome lost = (before & kLive) ? Outcome::kLost : Outcome::kSame;
    const bool movedSince = std::exchange(record.moved, false);
    bool reshaped = false;
    if (record.dirty) {
        const Owner& owner = owners_[index];
        // Every way a collider can go (switched off, destroyed) marks it dirty first, so a clean one is still there.
        if (World::current->ResolveComponent(owner.handle) != owner.collider) {
            record.flags = entry.flags = kDead;
            return Outcome::kDead;
        }
        const Collider& collider = *owner.collider;
        record.dirty = false;
        record.live = collider.IsActiveAndEnabled();
        record.trigger = collider.IsTrigger();
        const BoxShape shape = collider.Shape();
        reshaped = !(shape == record.shape);
        record.shape = shape;
    }
    if (!record.live) {
        record.flags = entry.flags = 0;
        return lost;
    }
    const bool moved = !(before & kLive) || movedSince || reshaped;
    std::uint32_t flags = kLive | (before & (kAligned | kLong));
    bool boxMoved = false;
    if (moved) {
        const Placement placement = PlaceBox(index, entry, (before & kLive) && !reshaped);
        if (placement == Placement::kNotFinite) return lost;
        boxMoved = placement == Placement::kMoved;
        if (boxMoved) flags = kLive | (entry.flags & (kAligned | kLong));
    }
    const bool bodyChanged = RefreshBody(record, owners_[index], moved);
    if (record.trigger) flags |= kTrigger;
    if (!record.body.IsNull()) flags |= kBody;
    record.flags = flags;
    if (!boxMoved && !bodyChanged && !((before ^ flags) & kTrigger)) return Outcome::kSame;
    entry.flags = flags | kChanged;
    entry.bodyKey = record.BodyKey();
    return Outcome::kChanged;
}

// The world box and bounds from the transform; out of every contact when they are not numbers. A transform set
// again to the pose it had leaves the box as it was, and with it the collider's pairs: with `mayStand` (its entry
// holds the box's bounds) the entry is then left alone.
ContactPass::Placement ContactPass::PlaceBox(std::uint32_t index, Entry& entry, bool mayStand) {
    Record& record = records_[index];
    const Transform& transform = *record.transform;
    // Under a parent, the pose LocalToWorld() would check, which also says whether the parent is still there.
    const bool under = !transform.ParentHandle().IsNull() && transform.CheckedPose().parent;
    const OrientedBox box = under ? OrientedBox::Place(transform.PoseMatrix(), record.shape)
                                  : OrientedBox::Place(transform.LocalPosition(), transform.LocalRotation(),
                                                       transform.LocalScale(), record.shape);
    // Bit for bit, so the stored box and bounds are the ones the new pose gives.
    if (mayStand && std::memcmp(&box, &boxes_[index].box, sizeof box) == 0) return Placement::kStill;
    boxes_[index].box = box;
    const bool aligned = box.IsAxisAligned();
    const Bounds bounds = aligned ? box.AlignedBounds() : box.WorldBounds();
    if (!IsFinite(bounds)) {
        Owner& owner = owners_[index];
        if (!owner.warnedNotFinite)
            Log::Warning("{} has a position, rotation or size that is not a number; it takes no part in contacts",
                         owner.collider->Describe());
        owner.warnedNotFinite = true;
        record.flags = entry.flags = 0;
        return Placement::kNotFinite;
    }
    entry.minX = bounds.min.x;
    entry.maxX = bounds.max.x;
    entry.minY = bounds.min.y;
    entry.maxY = bounds.max.y;
    entry.minZ = bounds.min.z;
    entry.maxZ = bounds.max.z;
    const float extent = bounds.max.z - bounds.min.z;
    entry.flags = (aligned ? std::uint32_t(kAligned) : 0u) | (extent > kLongExtent ? std::uint32_t(kLong) : 0u);
    Sweep& sweep = sweeps_[record.trigger ? 1 : 0];
    if (extent <= kLongExtent) sweep.reach = std::max(sweep.reach, extent);
    return Placement::kMoved;
}

// A body on the collider's own object stays the nearest one until it goes; one above may change only when some
// transform gets another parent (a body that comes or goes says so itself).
bool ContactPass::RefreshBody(Record& record, const Owner& owner, bool moved) {
    const bool bodyGone = !record.body.IsNull() && !World::current->ResolveComponent(record.body);
    const std::uint64_t hierarchy = Transform::HierarchyStamp();
    if (!record.bodyDirty && !bodyGone && (record.bodyOnSelf || !moved || record.hierarchy == hierarchy)) return false;
    record.bodyDirty = false;
    record.hierarchy = hierarchy;
    const Collider& collider = *owner.collider;
    const Rigidbody* body = collider.attachedRigidbody();
    const Handle handle = body ? body->GetHandle() : Handle{};
    record.bodyOnSelf = body && &body->gameObject() == &collider.gameObject();
    if (handle == record.body) return false;
    record.body = handle;
    return true;
}

// Inlined into the loops over moved colliders: one call for each moved collider cost more than the note itself.
[[gnu::always_inline]] inline void ContactPass::Note(std::uint32_t index, Outcome outcome) {
    switch (outcome) {
    case Outcome::kSame:
        break;
    case Outcome::kChanged:
        changedRecords_.push_back(index);
        break;
    case Outcome::kDead:
        dead_.push_back(index);
        lost_.push_back(index);
        break;
    case Outcome::kLost:
        lost_.push_back(index);
        break;
    }
}

// Every collider on or under a transform that moved is read again; a transform with none on or below it costs a
// look at its flags. Each transform is walked once a step, however many of those above it moved too, and a
// switched-off child is passed by with all below it: its colliders are off, and say so when switched on again. A listed
// object may have been destroyed since: its colliders said so themselves. The objects sit scattered on the heap: those
// a few entries ahead are asked for while this one is looked at.
void ContactPass::TakeMoved() {
    ++walkEpoch_;
    const std::vector<Handle>& moved = Transform::Moved();
    const std::size_t count = moved.size();
    // Each object is looked up once, a few entries ahead, when it is asked for: marking never changes the world.
    const GameObject* ahead[kMovedAhead];
    auto lookUp = [&](std::size_t k) {
        const GameObject* object = World::current->Resolve(moved[k]);
        if (object) __builtin_prefetch(&object->transform().firstContact_);
        return object;
    };
    for (std::size_t k = 0; k < kMovedAhead && k < count; ++k)
        ahead[k] = lookUp(k);
    for (std::size_t k = 0; k < count; ++k) {
        const GameObject* object = ahead[k % kMovedAhead];
        if (k + kMovedAhead < count) ahead[k % kMovedAhead] = lookUp(k + kMovedAhead);
        if (!object || !CarriesContacts(object->transform())) continue;
        MarkMoved(object->transform());
        while (!walk_.empty()) {
            const Transform* below = walk_.back();
            walk_.pop_back();
            MarkMoved(*below);
        }
    }
    Transform::ForgetMoved();
}

void ContactPass::Prefetch(std::uint32_t index) const {
    const Transform* transform = records_[index].transform;
    if (!transform) return;
    __builtin_prefetch(&transform->localPosition_);
    __builtin_prefetch(&transform->parent_);
    if (position_[index] != kNoPosition) __builtin_prefetch(&sweeps_[sweepOf_[index]].entries[position_[index]]);
}

// Most moved objects (effects, popups, the camera) have no collider on or below them: they need no walk.
bool ContactPass::CarriesContacts(const Transform& at) {
    return at.firstContact_ != Transform::kNoContact || at.contactsBelow_;
}

// Marks the colliders on this transform and lines up its children for the walk.
void ContactPass::MarkMoved(const Transform& at) {
    if (at.walkedIn_ == walkEpoch_) return;
    at.walkedIn_ = walkEpoch_;
    for (std::uint32_t index = at.firstContact_; index != kNoPosition; index = records_[index].nextOnObject) {
        records_[index].moved = true;
        Touch(index);
    }
    if (!at.contactsBelow_) return;
    for (const Handle child : at.children_)
        if (const GameObject* below = World::current->Resolve(child);
            below && below->ActiveSelf() && CarriesContacts(below->transform()))
            walk_.push_back(&below->transform());
}

// Only the colliders that moved or said they changed are read again; one switched off, or standing, costs nothing
// here until it moves or is switched on. A collider is switched off before it is destroyed, and is told of both,
// which lists it: so its transform can be read without asking the world whether it still exists.
void ContactPass::RefreshEntries() {
    const std::size_t count = touched_.size();
    for (std::size_t k = 0; k < count; ++k) {
        // Their poses are read from transforms scattered on the heap: ask for those a few records ahead.
        if (k + kReadAhead < count) Prefetch(touched_[k + kReadAhead]);
        const std::uint32_t index = touched_[k];
        records_[index].listed = false;
        const std::uint32_t position = position_[index];
        if (position == kNoPosition) continue; // free or pending
        Entry& entry = sweeps_[sweepOf_[index]].entries[position];
        const Outcome outcome = Refresh(index, entry);
        Note(index, outcome);
        if (outcome != Outcome::kDead) TakeOutLeaving(index, entry);
    }
    touched_.clear();
    // Records are freed in their own order, so which record a new collider gets, and with it the order of the
    // calls in a step, never depends on the order things moved or changed in.
    std::sort(dead_.begin(), dead_.end());
}

// A collider whose trigger flag changed moves to the other list, where it arrives with the added ones.
void ContactPass::TakeOutLeaving(std::uint32_t index, Entry& entry) {
    const std::uint8_t which = records_[index].trigger ? 1 : 0;
    if (which == sweepOf_[index]) return;
    sweeps_[which].arriving.push_back(entry);
    entry.flags |= kLeaving;
    leaving_.push_back(index);
}

void ContactPass::RemoveGone() {
    if (dead_.empty() && leaving_.empty()) return;
    for (std::uint8_t which = 0; which < 2; ++which) {
        std::erase_if(sweeps_[which].entries,
                      [](const Entry& entry) { return (entry.flags & (kDead | kLeaving)) != 0; });
        IndexPositions(which);
        MapNeighbourhood(sweeps_[which]);
    }
    for (std::uint32_t index : dead_)
        position_[index] = kNoPosition;
    for (std::uint32_t index : leaving_)
        position_[index] = kNoPosition;
    leaving_.clear();
}

// The lists were sorted on the last step and only changed colliders moved since: each moves to its place
// among its neighbours. Two unchanged entries never get out of order, and a move leaves every pair it makes in
// order but the two it leaves side by side where it came from: one of them changed, and moves in turn should they
// be out of order. So the lists are sorted once the changed ones and those left behind are in place. Should
// changed colliders have far to go (many moving through a crowd), they are taken out and merged back in sorted,
// which costs a pass over the lists whatever the distances.
void ContactPass::SortEntries() {
    const std::size_t budget = (sweeps_[0].entries.size() + sweeps_[1].entries.size()) / 2;
    std::size_t shifts = 0;
    unsettled_.assign(changedRecords_.rbegin(), changedRecords_.rend());
    while (!unsettled_.empty() && shifts <= budget) {
        const std::uint32_t index = unsettled_.back();
        unsettled_.pop_back();
        Sweep& sweep = sweeps_[sweepOf_[index]];
        if (position_[index] != kNoPosition && !InPlace(sweep, position_[index]))
            shifts += MoveToPlace(sweep, position_[index]);
    }
    if (!unsettled_.empty())
        for (Sweep& sweep : sweeps_)
            TakeOutChanged(sweep);
    unsettled_.clear();
    MapLongOnes();
}

inline bool ContactPass::InPlace(const Sweep& sweep, std::uint32_t position) {
    const std::vector<Entry>& entries = sweep.entries;
    const float minZ = entries[position].minZ;
    return !(position > 0 && minZ < entries[position - 1].minZ) &&
           !(position + 1 < entries.size() && entries[position + 1].minZ < minZ);
}

std::size_t ContactPass::MoveToPlace(Sweep& sweep, std::uint32_t from) {
    std::vector<Entry>& entries = sweep.entries;
    const Entry moving = entries[from];
    std::uint32_t at = from;
    auto shift = [&](std::uint32_t source) {
        entries[at] = entries[source];
        position_[entries[at].record] = at;
        at = source;
    };
    while (at > 0 && moving.minZ < entries[at - 1].minZ)
        shift(at - 1);
    while (at + 1 < entries.size() && entries[at + 1].minZ < moving.minZ)
        shift(at + 1);
    entries[at] = moving;
    position_[moving.record] = at;
    if (at > from && from > 0) Unsettle(entries, from - 1);
    if (at < from) Unsettle(entries, from);
    return at > from ? at - from : from - at;
}

// The two left side by side by a move, from `left` on: should they be out of order, the changed one of them moves.
void ContactPass::Unsettle(const std::vector<Entry>& entries, std::uint32_t left) {
    if (left + 1 >= entries.size() || !(entries[left + 1].minZ < entries[left].minZ)) return;
    for (const std::uint32_t p : {left, left + 1})
        if (entries[p].flags & kChanged) unsettled_.push_back(entries[p].record);
}

// The unchanged entries stay in order; the changed ones arrive again, sorted, with the added ones.
void ContactPass::TakeOutChanged(Sweep& sweep) {
    for (const Entry& entry : sweep.entries) {
        if (!(entry.flags & kChanged)) continue;
        sweep.arriving.push_back(entry);
        position_[entry.record] = kNoPosition;
    }
    std::erase_if(sweep.entries, [](const Entry& entry) { return (entry.flags & kChanged) != 0; });
}

void ContactPass::MapLongOnes() {
    for (Sweep& sweep : sweeps_)
        sweep.longs.clear();
    for (std::uint32_t index : longRecords_)
        if (position_[index] != kNoPosition) sweeps_[sweepOf_[index]].longs.push_back(position_[index]);
    for (Sweep& sweep : sweeps_)
        std::sort(sweep.longs.begin(), sweep.longs.end());
}

void ContactPass::AddPending() {
    for (std::uint32_t index : pending_) {
        Entry entry{0, 0, 0, 0, 0, 0, index, 0, 0};
        const Outcome outcome = Refresh(index, entry);
        Note(index, outcome);
        if (outcome != Outcome::kDead) sweeps_[records_[index].trigger ? 1 : 0].arriving.push_back(entry);
    }
    pending_.clear();
    const bool arrived = !sweeps_[0].arriving.empty() || !sweeps_[1].arriving.empty();
    for (std::uint8_t which = 0; which < 2; ++which)
        MergeArriving(which);
    if (arrived) MapLongOnes();
}

void ContactPass::MergeArriving(std::uint8_t which) {
    Sweep& sweep = sweeps_[which];
    if (sweep.arriving.empty()) return;
    auto byMinZ = [](const Entry& x, const Entry& y) { return x.minZ < y.minZ; };
    std::sort(sweep.arriving.begin(), sweep.arriving.end(), byMinZ);
    scratch_.resize(sweep.entries.size() + sweep.arriving.size());
    std::merge(sweep.entries.begin(), sweep.entries.end(), sweep.arriving.begin(), sweep.arriving.end(),
               scratch_.begin(), byMinZ);
    sweep.entries.swap(scratch_);
    sweep.arriving.clear();
    IndexPositions(which);
    MapNeighbourhood(sweep);
}

void ContactPass::IndexPositions(std::uint8_t which) {
    const std::vector<Entry>& entries = sweeps_[which].entries;
    for (std::size_t p = 0; p < entries.size(); ++p) {
        position_[entries[p].record] = static_cast<std::uint32_t>(p);
        sweepOf_[entries[p].record] = which;
    }
}

// How far back along z a changed collider must look for partners in the list. Moves only widen it; it is
// measured again when colliders come or go.
void ContactPass::MapNeighbourhood(Sweep& sweep) {
    float reach = 0.0f;
    for (const Entry& entry : sweep.entries)
        if ((entry.flags & (kLive | kLong)) == kLive) reach = std::max(reach, entry.maxZ - entry.minZ);
    sweep.reach = reach;
}

// Pairs of a collider that went away or can no longer touch anything end silently.
void ContactPass::DropLostPairs() {
    for (std::uint32_t index : lost_)
        pairCount_ -= links_.Clear(index);
    lost_.clear();
}

// Changed colliders sit anywhere along the list: ask for the neighbourhood and the pairs of one a few ahead
// while this one is swept.
void ContactPass::FindPairs() {
    const std::size_t count = changedRecords_.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (k + kSweepAhead < count) {
            const std::uint32_t ahead = changedRecords_[k + kSweepAhead];
            const Entry* entries = sweeps_[sweepOf_[ahead]].entries.data() + position_[ahead];
            __builtin_prefetch(entries);
            if (position_[ahead] >= 8) __builtin_prefetch(entries - 8);
            const std::vector<Entry>& others = sweeps_[1 - sweepOf_[ahead]].entries;
            if (hint_[ahead] < others.size()) __builtin_prefetch(others.data() + hint_[ahead]);
            links_.Prefetch(ahead);
        }
        FindPartners(changedRecords_[k]);
    }
}

// Which neighbours overlap a changed collider is close to random, and a branch on it mispredicts: the scans gather
// the positions of those that do without branching and meet them in batches. The count of gathered ones is a
// local whose address never escapes, so it stays in a register through the scans.
class ContactPass::Batch {
public:
    Batch(ContactPass& pass, const Entry& x, const Entry* entries) : pass_(pass), x_(x), entries_(entries) {}
    // Meets the gathered ones and returns how many are left: none.
    std::uint32_t Flush(std::uint32_t found) const {
        for (std::uint32_t i = 0; i < found; ++i)
            pass_.Meet(x_, entries_[hits_[i]]);
        return 0;
    }
    [[gnu::always_inline]] std::uint32_t Offer(std::uint32_t found, std::uint32_t position, bool meets) {
        hits_[found] = position;
        found += meets ? 1u : 0u;
        return found == kSize ? Flush(found) : found;
    }

private:
    static constexpr std::uint32_t kSize = 32;
    ContactPass& pass_;
    const Entry& x_;
    const Entry* entries_;
    std::uint32_t hits_[kSize];
};

// Each pair is looked at once: a changed trigger looks at every trigger that starts within its extent along z,
// at the unchanged ones behind it that reach it (a changed one behind it has already looked ahead), and at
// every other collider that overlaps it along z; a changed collider that is no trigger looks only at the
// unchanged triggers.
void ContactPass::FindPartners(std::uint32_t index) {
    const std::uint32_t position = position_[index];
    if (sweepOf_[index] == 0) {
        FindAmongOthers(index, sweeps_[1], false);
        return;
    }
    const Sweep& sweep = sweeps_[1];
    const Entry* entries = sweep.entries.data();
    const std::uint32_t count = static_cast<std::uint32_t>(sweep.entries.size());
    const Entry& x = entries[position];
    Batch batch(*this, x, entries);
    std::uint32_t found = 0;
    const Wanted ahead(x, 0);
    for (std::uint32_t j = position + 1; j < count && entries[j].minZ <= x.maxZ; ++j)
        found = batch.Offer(found, j, ahead.Across(entries[j]));
    const float from = (x.flags & kLong) ? -std::numeric_limits<float>::infinity() : x.minZ - sweep.reach;
    const Wanted behind = ahead.Skipping(kChanged | kLong);
    // The changed ones behind x looked ahead themselves. They come in runs (the pieces of a moving chain), so a
    // branch on their flag is well predicted, and passes them by for a fraction of the full look.
    for (std::uint32_t j = position; j-- > 0 && entries[j].minZ >= from;)
        if (!(entries[j].flags & kChanged)) found = batch.Offer(found, j, behind.Meets(entries[j]));
    const Wanted longBehind = ahead.Skipping(kChanged);
    for (const std::uint32_t j : sweep.longs) {
        if (j >= position) break;
        found = batch.Offer(found, j, longBehind.Meets(entries[j]));
    }
    batch.Flush(found);
    if (!sweeps_[0].entries.empty()) FindAmongOthers(index, sweeps_[0], true); // none in a level of triggers alone
}

// Every collider of the other list that overlaps x along z: those that start within its reach before x and up to
// x's end, and the long ones that start before x's end.
void ContactPass::FindAmongOthers(std::uint32_t index, const Sweep& others, bool withChanged) {
    const Entry* entries = others.entries.data();
    const std::uint32_t count = static_cast<std::uint32_t>(others.entries.size());
    if (count == 0) return; // as in a level whose colliders are all triggers
    const Entry& x = EntryOf(index);
    const float from = (x.flags & kLong) ? -std::numeric_limits<float>::infinity() : x.minZ - others.reach;
    const std::uint32_t start = static_cast<std::uint32_t>(Seek(others.entries, hint_[index], from));
    hint_[index] = start;
    const std::uint32_t changed = withChanged ? 0u : std::uint32_t(kChanged);
    Batch batch(*this, x, entries);
    std::uint32_t found = 0;
    const Wanted near(x, changed | kLong);
    std::uint32_t j = start;
    for (; j < count && entries[j].minZ <= x.maxZ; ++j)
        found = batch.Offer(found, j, near.Meets(entries[j]));
    const Wanted far = near.Skipping(changed);
    for (const std::uint32_t k : others.longs) {
        if (k >= j) break;
        found = batch.Offer(found, k, far.Meets(entries[k]));
    }
    batch.Flush(found);
}

// x and y qualify and their bounds overlap when their boxes do. A pair found again is marked as seen in this run
// and counted on its changed sides, the only ones whose pairs are looked at for ended ones afterwards: a changed
// collider all of whose pairs were found again need not look. An unchanged side's list is only touched for a new
// pair.
void ContactPass::Meet(const Entry& x, const Entry& y) {
    if (!(x.flags & y.flags & kAligned) && !Overlaps(boxes_[x.record].box, boxes_[y.record].box)) return;
    const bool xChanged = (x.flags & kChanged) != 0;
    const Entry& changed = xChanged ? x : y;
    const Entry& other = xChanged ? y : x;
    const bool bothChanged = (other.flags & kChanged) != 0;
    if (!links_.MarkSeen(changed.record, other.record, run_, bothChanged)) {
        links_.Add(x.record, y.record, run_);
        ++pairCount_;
        begun_.push_back(Key(x.record, y.record));
    }
    CountFound(changed.record);
    if (bothChanged) CountFound(other.record);
}

void ContactPass::CountFound(std::uint32_t index) {
    Found& found = found_[index];
    if (found.run != run_) found = {run_, 0};
    ++found.count;
}

// A changed collider's pair that was not found again ended: with a call when its sides still qualify, so they
// moved apart; silently when a trigger flag or a body went.
void ContactPass::EndUnseenPairs() {
    for (std::uint32_t index : changedRecords_) {
        const Found& found = found_[index];
        if ((found.run == run_ ? found.count : 0u) == links_.Degree(index)) continue;
        pairCount_ -= links_.RemoveUnseen(index, run_, [&](std::uint32_t partner) {
            if (Qualifies(EntryOf(index), EntryOf(partner))) ended_.push_back(Key(index, partner));
        });
    }
}

void ContactPass::ReportEvents() {
    std::sort(ended_.begin(), ended_.end());
    std::sort(begun_.begin(), begun_.end());
    for (const std::uint64_t key : ended_)
        events_.push_back({owners_[key >> 32].handle, owners_[key & 0xffffffffu].handle, false});
    for (const std::uint64_t key : begun_)
        events_.push_back({owners_[key >> 32].handle, owners_[key & 0xffffffffu].handle, true});
    ended_.clear();
    begun_.clear();
}

// A collider removed from an object that stays leaves that object's list; an object that went took its list along.
void ContactPass::Unlink(std::uint32_t index) {
    GameObject* object = World::current->Resolve(owners_[index].object);
    if (!object) return;
    std::uint32_t* link = &object->transform().firstContact_;
    while (*link != kNoPosition && *link != index)
        link = &records_[*link].nextOnObject;
    if (*link == index) *link = records_[index].nextOnObject;
}

void ContactPass::FreeDead() {
    for (std::uint32_t index : dead_) {
        Unlink(index);
        records_[index] = Record{};
        owners_[index] = Owner{};
        position_[index] = kNoPosition;
        freeRecords_.push_back(index);
    }
    dead_.clear();
}

} // namespace platform
