#pragma once
// Finds which collider pairs overlap on each physics step and which pairs began or ended, without calling
// anyone. Colliders are kept in two lists sorted along z (the track's direction), the triggers and the others: a
// pair needs a trigger, so a collider that is none looks only among the triggers, and many bodies crowding one
// trigger never look at each other. Each step the changed ones move to their places, which are near the old ones
// because colliders barely move between steps. Colliders say when their own state changes, and transforms list
// themselves when they move, so a step reads only the colliders on or under a moved transform and those that
// said so: a standing one costs nothing. Only pairs with a collider that changed this step (moved, resized,
// switched on, got a body or a trigger flag) can begin or end, so only changed colliders look for partners, among
// their neighbours along z; two unchanged colliders keep the state they had. Each collider keeps the list of its
// partners, so a changed one checks its own few pairs and never the whole set.

#include "platform/Handle.h"
#include "platform/physics/OrientedBox.h"
#include "platform/physics/PairLists.h"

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
    ContactPass();
    ~ContactPass();
    ContactPass(const ContactPass&) = delete;
    ContactPass& operator=(const ContactPass&) = delete;

    void Add(Collider& collider);
    // Its enabled or active state, trigger flag or shape changed.
    void Changed(const Collider& collider);
    // A rigid body appeared at or above this collider.
    void BodyChanged(const Collider& collider);

    // Brings bounds and pairs up to date; the step's ends, then its begins, are in Events().
    void Run();
    const std::vector<ContactEvent>& Events() const { return events_; }
    std::size_t PairCount() const { return pairCount_; }
    bool HasPair(const Collider& a, const Collider& b) const;

private:
    enum Flag : std::uint32_t {
        kLive = 1,
        kTrigger = 2,
        kBody = 4,
        kChanged = 8,
        kAligned = 16, // the box is its bounds
        kLong = 32,    // too long along z to be found among the neighbours: checked with every changed collider
        kDead = 64,
        kLeaving = 128, // about to move to the other list
    };
    enum class Outcome { kSame, kChanged, kLost, kDead }; // kLost: it can no longer touch anything
    static constexpr std::uint32_t kNoPosition = UINT32_MAX;

    // What a step reads of a collider that moved, in one cache line: the records of a long level lie far apart,
    // and each moved collider's read would otherwise miss twice.
    struct alignas(64) Record {
        Transform* transform = nullptr; // the collider's, valid while its owner's handle resolves to it
        std::uint64_t hierarchy = 0;    // the hierarchy stamp when its body was last looked for
        Handle body;
        BoxShape shape;
        std::uint32_t nextOnObject = kNoPosition; // the next record of a collider on the same object
        std::uint32_t flags = 0;                  // as in its entry, without kChanged
        bool bodyOnSelf = false;
        bool bodyDirty = true;
        bool dirty = true;   // the collider's own state must be read again
        bool moved = false;  // its transform or one above it changed
        bool listed = false; // in touched_
        bool live = false;   // enabled on an active object
        bool trigger = false;
        // 0: no body; otherwise told apart by the body's slot, as two live bodies never share one.
        std::uint32_t BodyKey() const { return body.IsNull() ? 0 : body.index + 1; }
    };
    static_assert(sizeof(Record) == 64);
    // What only a change of the collider's own state, its events and its removal read.
    struct Owner {
        Handle handle;
        Collider* collider = nullptr; // valid while the handle resolves to it
        Handle object;                // the collider's object, so a record outliving it is told apart
        bool warnedNotFinite = false;
    };
    // What the sweep and the pair update read, kept together for the cache.
    struct Entry {
        float minX, maxX, minY, maxY, minZ, maxZ;
        std::uint32_t record;
        std::uint32_t bodyKey; // 0: no body; colliders of one body never meet
        std::uint32_t flags;
    };

    // A box on a cache line of its own: a moved collider's is compared and written each step.
    struct alignas(64) KeptBox {
        OrientedBox box;
    };

    // One list sorted by minZ: the triggers, or the colliders that are none.
    struct Sweep {
        std::vector<Entry> entries;
        std::vector<std::uint32_t> longs; // positions of the long ones, in order
        std::vector<Entry> arriving;      // added or switched over in this run
        float reach = 0.0f;               // at least the largest extent along z of the others in it
    };

    struct Found {
        std::uint32_t run = 0;
        std::uint32_t count = 0; // of its pairs found again or begun in that run
    };

    static std::uint64_t Key(std::uint32_t a, std::uint32_t b);
    static bool Qualifies(const Entry& a, const Entry& b);
    Entry& EntryOf(std::uint32_t index) { return sweeps_[sweepOf_[index]].entries[position_[index]]; }
    void ForgetChanges();
    void Touch(std::uint32_t index);
    void TakeMoved();
    static bool CarriesContacts(const Transform& at);
    void MarkMoved(const Transform& at);
    void Prefetch(std::uint32_t index) const;
    void Unlink(std::uint32_t index);
    Outcome Refresh(std::uint32_t index, Entry& entry);
    Outcome ReadRecord(std::uint32_t index, Entry& entry);
    enum class Placement { kMoved, kStill, kNotFinite };
    Placement PlaceBox(std::uint32_t index, Entry& entry, bool mayStand);
    bool RefreshBody(Record& record, const Owner& owner, bool moved);
    void Note(std::uint32_t index, Outcome outcome);
    void RefreshEntries();
    void TakeOutLeaving(std::uint32_t index, Entry& entry);
    void RemoveGone();
    void SortEntries();
    static bool InPlace(const Sweep& sweep, std::uint32_t position);
    std::size_t MoveToPlace(Sweep& sweep, std::uint32_t from); // returns how far it went
    void Unsettle(const std::vector<Entry>& entries, std::uint32_t left);
    void TakeOutChanged(Sweep& sweep);
    void MapLongOnes();
    void AddPending();
    void MergeArriving(std::uint8_t which);
    void IndexPositions(std::uint8_t which);
    static void MapNeighbourhood(Sweep& sweep);
    void DropLostPairs();
    void FindPairs();
    void FindPartners(std::uint32_t index);
    void FindAmongOthers(std::uint32_t index, const Sweep& others, bool withChanged);
    class Wanted;
    class Batch;
    static std::size_t Seek(const std::vector<Entry>& entries, std::size_t hint, float from);
    void Meet(const Entry& x, const Entry& y);
    void CountFound(std::uint32_t index);
    void EndUnseenPairs();
    void ReportEvents();
    void FreeDead();

    // Records are visited in their own order, which is roughly the order the objects sit in memory.
    std::vector<Record> records_;
    std::vector<Owner> owners_;           // per record
    std::vector<KeptBox> boxes_;          // per record
    std::vector<std::uint32_t> position_; // per record: its place in its sweep's entries
    std::vector<std::uint8_t> sweepOf_;   // per record: 1 in the triggers' sweep
    std::vector<std::uint32_t> hint_;     // per record: where its search of the other list began last
    std::vector<Found> found_;            // per record
    PairLists links_;                     // per record: its overlapping partners
    std::vector<std::uint32_t> freeRecords_;
    std::vector<std::uint32_t> pending_;        // added since the last run
    std::vector<std::uint32_t> touched_;        // to read again in the next run: moved or changed
    std::vector<const Transform*> walk_;        // the moved transforms' subtrees, while they are walked
    std::vector<std::uint32_t> dead_;           // found dead in this run
    std::vector<std::uint32_t> lost_;           // stopped taking part in this run, dead ones included
    std::vector<std::uint32_t> changedRecords_; // changed in this run
    std::vector<std::uint32_t> leaving_;        // switching lists in this run
    std::vector<std::uint32_t> unsettled_;      // changed ones that may be out of place while the lists are sorted
    Sweep sweeps_[2];                           // the colliders that are no trigger, the triggers
    std::vector<Entry> scratch_;
    std::vector<std::uint32_t> longRecords_;
    std::uint32_t run_ = 0;
    std::size_t pairCount_ = 0;
    std::vector<std::uint64_t> ended_; // keys of the pairs that ended with a call in this run
    std::vector<std::uint64_t> begun_; // and of those that began
    std::vector<ContactEvent> events_;
    // The moved transforms of the runtime this one was started inside, given back when this one ends.
    std::vector<Handle> outerMoved_;
    std::uint32_t outerEpoch_ = 0;
    // Counts walks across every pass, so a transform's mark from an earlier one never reads as this one's.
    static inline std::uint32_t walkEpoch_ = 0;
};

} // namespace platform
