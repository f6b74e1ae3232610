#pragma once
// The overlapping pairs of the contact pass: each pair is one node, found by its two records through an
// open-addressed table and linked into both records' lists, so finding, adding and removing a pair cost the same
// however many partners its records have, and a record's partners are walked without a search. Nodes and table
// slots are reused, so a step that makes or ends pairs allocates nothing once both have grown to the most pairs
// seen at once.

#include <cstdint>
#include <vector>

namespace platform {

class PairLists {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    void Resize(std::size_t records) {
        head_.resize(records, kNone);
        degree_.resize(records, 0);
    }

    // The pair's node, or kNone.
    std::uint32_t Find(std::uint32_t a, std::uint32_t b) const;
    // The pair must not be there yet.
    std::uint32_t Add(std::uint32_t a, std::uint32_t b, std::uint32_t seen);
    void Remove(std::uint32_t node);
    // Removes every pair of the record; returns how many.
    std::size_t Clear(std::uint32_t record);
    std::size_t Size() const { return size_; }
    std::uint32_t Degree(std::uint32_t record) const { return degree_[record]; }
    // Asks for the table slot where the pair is or would be, ahead of a Find or Add.
    void PrefetchPair(std::uint32_t a, std::uint32_t b) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[Hash(Key(a, b)) & (slots_.size() - 1)]);
    }

    std::uint32_t& Seen(std::uint32_t node) { return nodes_[node].seen; }
    std::uint32_t Partner(std::uint32_t node, std::uint32_t record) const {
        const Node& n = nodes_[node];
        return n.record[0] == record ? n.record[1] : n.record[0];
    }
    void Prefetch(std::uint32_t record) const {
        if (head_[record] != kNone) __builtin_prefetch(&nodes_[head_[record]]);
    }

    // visit(node, partner) for each pair of the record; visit may remove the pair it is given.
    template <class F> void ForEach(std::uint32_t record, F&& visit) {
        for (std::uint32_t node = head_[record]; node != kNone;) {
            const Node& n = nodes_[node];
            const int side = n.record[0] == record ? 0 : 1;
            const std::uint32_t next = n.next[side];
            visit(node, n.record[1 - side]);
            node = next;
        }
    }

private:
    struct Node {
        std::uint32_t record[2];
        std::uint32_t next[2]; // in each record's list; a free node's next[0] is the next free one
        std::uint32_t prev[2];
        std::uint32_t seen;
    };
    struct Slot {
        std::uint64_t key = kEmpty;
        std::uint32_t node = kNone;
    };
    static constexpr std::uint64_t kEmpty = UINT64_MAX;

    static std::uint64_t Key(std::uint32_t a, std::uint32_t b);
    static std::size_t Hash(std::uint64_t key);
    std::size_t SlotOf(std::uint64_t key) const; // its slot, or the empty one where it would go
    void Grow();
    void Unlink(std::uint32_t node, int side);
    void EraseSlot(std::size_t slot);

    std::vector<std::uint32_t> head_;   // per record: the first node of its list
    std::vector<std::uint32_t> degree_; // per record: the length of its list
    std::vector<Node> nodes_;
    std::uint32_t freeNodes_ = kNone;
    std::vector<Slot> slots_; // a power of two, at most half full
    std::size_t size_ = 0;
};

} // namespace platform
