#include "platform/physics/PairLists.h"

#include <utility>

namespace platform {

std::uint64_t PairLists::Key(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}

std::size_t PairLists::Hash(std::uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return static_cast<std::size_t>(key);
}

std::size_t PairLists::SlotOf(std::uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = Hash(key) & mask;
    while (slots_[slot].key != key && slots_[slot].key != kEmpty)
        slot = (slot + 1) & mask;
    return slot;
}

std::uint32_t PairLists::Find(std::uint32_t a, std::uint32_t b) const {
    if (size_ == 0) return kNone;
    return slots_[SlotOf(Key(a, b))].node;
}

std::uint32_t PairLists::Add(std::uint32_t a, std::uint32_t b, std::uint32_t seen) {
    if (2 * (size_ + 1) > slots_.size()) Grow();
    std::uint32_t node = freeNodes_;
    if (node == kNone) {
        node = static_cast<std::uint32_t>(nodes_.size());
        nodes_.emplace_back();
    } else {
        freeNodes_ = nodes_[node].next[0];
    }
    Node& n = nodes_[node];
    n = Node{{a, b}, {head_[a], head_[b]}, {kNone, kNone}, seen};
    for (int side = 0; side < 2; ++side) {
        const std::uint32_t first = n.next[side];
        if (first != kNone) nodes_[first].prev[nodes_[first].record[0] == n.record[side] ? 0 : 1] = node;
        head_[n.record[side]] = node;
        ++degree_[n.record[side]];
    }
    const std::uint64_t key = Key(a, b);
    slots_[SlotOf(key)] = {key, node};
    ++size_;
    return node;
}

void PairLists::Unlink(std::uint32_t node, int side) {
    const Node& n = nodes_[node];
    const std::uint32_t record = n.record[side];
    const std::uint32_t prev = n.prev[side];
    const std::uint32_t next = n.next[side];
    if (prev == kNone)
        head_[record] = next;
    else
        nodes_[prev].next[nodes_[prev].record[0] == record ? 0 : 1] = next;
    if (next != kNone) nodes_[next].prev[nodes_[next].record[0] == record ? 0 : 1] = prev;
    --degree_[record];
}

void PairLists::Remove(std::uint32_t node) {
    Unlink(node, 0);
    Unlink(node, 1);
    EraseSlot(SlotOf(Key(nodes_[node].record[0], nodes_[node].record[1])));
    nodes_[node].next[0] = freeNodes_;
    freeNodes_ = node;
    --size_;
}

// Linear probing without tombstones: the slots after the freed one that would be found from it move back.
void PairLists::EraseSlot(std::size_t slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = slot;
    for (std::size_t at = (hole + 1) & mask; slots_[at].key != kEmpty; at = (at + 1) & mask) {
        const std::size_t home = Hash(slots_[at].key) & mask;
        // It may fill the hole when its home is not in (hole, at], cyclically.
        if (((at - home) & mask) >= ((at - hole) & mask)) {
            slots_[hole] = slots_[at];
            hole = at;
        }
    }
    slots_[hole] = Slot{};
}

std::size_t PairLists::Clear(std::uint32_t record) {
    std::size_t removed = 0;
    while (head_[record] != kNone) {
        Remove(head_[record]);
        ++removed;
    }
    return removed;
}

void PairLists::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
    for (const Slot& slot : old)
        if (slot.key != kEmpty) slots_[SlotOf(slot.key)] = slot;
}

} // namespace platform
