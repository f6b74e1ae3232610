/*
 * Keeps each pair as two links, one in either record's list, that hold each other's index through
 * every change. Add pushes both links. RemoveAt and Clear take them out through Erase, which fills
 * the hole with the list's last link and corrects that link's mirror. Push grows a full list by
 * way of TakeBlock and GiveBack, which keep the free blocks inside store_ itself.
 */
#include "platform/physics/PairLists.h"

namespace platform {

PairLists::PairLists() {
    for (std::uint32_t& head : freeBlocks_)
        head = kNone;
}

PairLists::Place PairLists::FindFrom(std::uint32_t from, std::uint32_t partner) const {
    const PairLink* links = store_.data() + lists_[from].begin;
    const std::uint32_t size = lists_[from].size;
    for (std::uint32_t i = 0; i < size; ++i)
        if (links[i].partner == partner) return {from, i};
    return {from, kNone};
}

PairLists::Place PairLists::Find(std::uint32_t a, std::uint32_t b) const {
    return lists_[a].size <= lists_[b].size ? FindFrom(a, b) : FindFrom(b, a);
}

bool PairLists::MarkSeen(std::uint32_t a, std::uint32_t b, std::uint32_t seen, bool both) {
    constexpr std::size_t kShortEnough = 64;
    const Place place = lists_[a].size <= kShortEnough ? FindFrom(a, b) : Find(a, b);
    if (place.index == kNone) return false;
    // When the search ran along b's list, this is b's link, and a's own is its mirror, marked
    // below even without `both`.
    PairLink& found = At(place.record, place.index);
    found.seen = seen;
    // The other side's list is touched only when it must be marked too.
    if (both || place.record != a) At(found.partner, found.mirror).seen = seen;
    return true;
}

void PairLists::Add(std::uint32_t a, std::uint32_t b, std::uint32_t seen) {
    // b's size before its push is the index b's link will get: with 2 links in a and 5 in b, a's
    // new link gets mirror 5 and b's gets mirror 2.
    const std::uint32_t atA = Push(a, {b, seen, lists_[b].size});
    Push(b, {a, seen, atA});
    ++size_;
}

std::uint32_t PairLists::Push(std::uint32_t record, const PairLink& link) {
    List& list = lists_[record];
    if (list.sizeClass == kNone || list.size == (1u << list.sizeClass)) Grow(record);
    const std::uint32_t index = list.size++;
    At(record, index) = link;
    return index;
}

void PairLists::Grow(std::uint32_t record) {
    const std::uint32_t sizeClass = lists_[record].sizeClass == kNone ? 0 : lists_[record].sizeClass + 1;
    const std::uint32_t begin = TakeBlock(sizeClass); // may move the store
    List& list = lists_[record];
    // Links keep their indices in the new block, so no mirror needs changing. The old block goes
    // back only after the copy, because GiveBack overwrites its first link.
    for (std::uint32_t i = 0; i < list.size; ++i)
        store_[begin + i] = store_[list.begin + i];
    if (list.sizeClass != kNone) GiveBack(list.begin, list.sizeClass);
    list.begin = begin;
    list.sizeClass = sizeClass;
}

std::uint32_t PairLists::TakeBlock(std::uint32_t sizeClass) {
    const std::uint32_t head = freeBlocks_[sizeClass];
    if (head != kNone) {
        freeBlocks_[sizeClass] = store_[head].partner;
        return head;
    }
    const auto begin = static_cast<std::uint32_t>(store_.size());
    store_.resize(store_.size() + (std::size_t(1) << sizeClass));
    return begin;
}

void PairLists::GiveBack(std::uint32_t begin, std::uint32_t sizeClass) {
    store_[begin].partner = freeBlocks_[sizeClass];
    freeBlocks_[sizeClass] = begin;
}

std::size_t PairLists::Clear(std::uint32_t record) {
    const std::size_t removed = lists_[record].size;
    for (std::uint32_t i = 0; i < lists_[record].size; ++i) {
        const PairLink link = At(record, i);
        // Only the partner's side is erased, so this list keeps its order and size while the loop
        // walks it.
        Erase(link.partner, link.mirror);
    }
    List& list = lists_[record];
    if (list.sizeClass != kNone) GiveBack(list.begin, list.sizeClass);
    list = List{};
    size_ -= removed;
    return removed;
}

void PairLists::RemoveAt(std::uint32_t record, std::uint32_t index) {
    const PairLink link = At(record, index);
    Erase(link.partner, link.mirror);
    Erase(record, index);
    --size_;
}

// An emptied list gives its block back, so room follows the pairs instead of staying with every record that
// once had partners.
void PairLists::Erase(std::uint32_t record, std::uint32_t index) {
    List& list = lists_[record];
    const PairLink last = At(record, --list.size);
    // Removing link 1 of 4 moves link 3 to index 1. A removed last link needs no repair, and its
    // mirror must not be written: RemoveAt has already erased that side, and another link may sit
    // there.
    if (index != list.size) {
        At(record, index) = last;
        At(last.partner, last.mirror).mirror = index;
    }
    if (list.size == 0) {
        GiveBack(list.begin, list.sizeClass);
        list = List{};
    }
}

} // namespace platform
