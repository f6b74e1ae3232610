#pragma once
// Finds which collider pairs overlap on each physics step and which pairs began or ended, without calling
// anyone. Colliders are kept in a list sorted along z (the track's direction), re-sorted by insertion each
// step because they barely move between steps. Only pairs with a collider that changed this step (moved,
// resized, switched on, got a body or a trigger flag) can begin or end, so the sweep looks for partners of
// changed colliders only; two unchanged colliders keep the state they had.

#include "platform/Handle.h"
#include "platform/physics/OrientedBox.h"

#include <cstdint>
#include <vector>

namespace platform {

class Collider;
class Transform;

struct ContactEvent {
    Handle a; // colliders
    Handle b;
    bool begins;
};

class ContactPass {
public:
    void Add(Collider &collider);
    // A rigid body appeared at or above this collider.
    void BodyChanged(const Collider &collider);

    // Brings bounds and pairs up to date; the step's ends, then its begins, are in Events().
    void Run();
    const std::vector<ContactEvent> &Events() const { return events_; }
    std::size_t PairCount() const { return pairs_.size(); }
    bool HasPair(const Collider &a, const Collider &b) const;

private:
    enum Flag : std::uint32_t { kLive = 1, kTrigger = 2, kBody = 4, kChanged = 8, kDead = 16 };

    struct Record {
        Handle handle;
        Collider *collider = nullptr; // valid while the handle resolves to it
        Transform *transform = nullptr;
        Handle body;
        bool bodyOnSelf = false;
        bool bodyDirty = true;
        bool axisAligned = true;
        bool warnedNotFinite = false;
        std::uint32_t flags = 0;
        std::uint32_t bodyKey = 0; // 0: no body; colliders of one body never meet
        std::uint64_t stamp = 0;
        BoxShape shape;
        OrientedBox box;
        Bounds bounds;
    };
    // What the sweep reads, kept together for the cache.
    struct Entry {
        float minX, maxX, minY, maxY, minZ, maxZ;
        std::uint32_t record;
        std::uint32_t bodyKey;
        std::uint32_t flags;
    };

    static std::uint64_t Key(std::uint32_t a, std::uint32_t b);
    bool Refresh(Record &record);
    bool RefreshBody(Record &record, bool moved);
    void RefreshEntries();
    void RemoveDead();
    void SortEntries();
    void AddPending();
    void UpdatePairs();
    void FindNewPairs();
    void Consider(const Entry &x, const Entry &y);
    void MergeNewPairs();
    void FreeDead();
    bool Touching(const Record &a, const Record &b) const;
    static bool Qualifies(std::uint32_t flagsA, std::uint32_t flagsB, std::uint32_t bodyA, std::uint32_t bodyB);

    std::vector<Record> records_;
    std::vector<std::uint32_t> freeRecords_;
    std::vector<std::uint32_t> pending_; // added since the last run
    std::vector<std::uint32_t> dead_;    // found dead in this run
    std::vector<Entry> entries_;         // sorted by minZ
    std::vector<Entry> scratch_;
    std::vector<std::uint32_t> changed_; // positions in entries_ of changed colliders
    std::vector<std::uint64_t> pairs_;   // sorted keys of overlapping pairs
    std::vector<std::uint64_t> newPairs_;
    std::vector<std::uint64_t> mergedPairs_;
    std::vector<ContactEvent> events_;
};

} // namespace platform
