#include "platform/physics/PairLists.h"

namespace platform {

void PairLists::Add(std::uint32_t record, PairLink link) {
    std::uint32_t tail = Tail(record);
    if (tail == kNone) {
        tail = head_[record] = NewBlock();
    } else if (blocks_[tail].count == kPerBlock) {
        const std::uint32_t added = NewBlock();
        blocks_[tail].next = added;
        tail = added;
    }
    Block& block = blocks_[tail];
    block.links[block.count++] = link;
}

void PairLists::Remove(std::uint32_t record, std::uint32_t partner) {
    PairLink* link = Find(record, partner);
    const std::uint32_t tail = Tail(record);
    *link = blocks_[tail].links[blocks_[tail].count - 1];
    Truncate(record, tail, blocks_[tail].count - 1);
}

void PairLists::Clear(std::uint32_t record) {
    if (head_[record] != kNone) Truncate(record, head_[record], 0);
}

std::uint32_t PairLists::NewBlock() {
    if (free_.empty()) {
        blocks_.emplace_back();
        return static_cast<std::uint32_t>(blocks_.size() - 1);
    }
    const std::uint32_t b = free_.back();
    free_.pop_back();
    blocks_[b] = Block{};
    return b;
}

std::uint32_t PairLists::Tail(std::uint32_t record) const {
    std::uint32_t b = head_[record];
    if (b == kNone) return kNone;
    while (blocks_[b].next != kNone)
        b = blocks_[b].next;
    return b;
}

void PairLists::Truncate(std::uint32_t record, std::uint32_t last, std::uint32_t count) {
    if (last == kNone) return;
    blocks_[last].count = count;
    std::uint32_t b = blocks_[last].next;
    blocks_[last].next = kNone;
    for (; b != kNone; b = blocks_[b].next)
        free_.push_back(b);
    if (count > 0) return;
    // The emptied block goes too: it is the last of the chain, so whatever points at it stops there.
    free_.push_back(last);
    if (head_[record] == last) {
        head_[record] = kNone;
        return;
    }
    std::uint32_t before = head_[record];
    while (blocks_[before].next != last)
        before = blocks_[before].next;
    blocks_[before].next = kNone;
}

} // namespace platform
