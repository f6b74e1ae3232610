#include "platform/physics/PairLists.h"

namespace platform {

PairLists::Place PairLists::FindFrom(std::uint32_t from, std::uint32_t partner) const {
    const std::vector<PairLink>& links = lists_[from];
    for (std::uint32_t i = 0; i < links.size(); ++i)
        if (links[i].partner == partner) return {from, i};
    return {from, kNone};
}

PairLists::Place PairLists::Find(std::uint32_t a, std::uint32_t b) const {
    return lists_[a].size() <= lists_[b].size() ? FindFrom(a, b) : FindFrom(b, a);
}

bool PairLists::MarkSeen(std::uint32_t a, std::uint32_t b, std::uint32_t seen, bool both) {
    constexpr std::size_t kShortEnough = 64;
    const Place place = lists_[a].size() <= kShortEnough ? FindFrom(a, b) : Find(a, b);
    if (place.index == kNone) return false;
    PairLink& found = lists_[place.record][place.index];
    found.seen = seen;
    // The other side's list is touched only when it must be marked too.
    if (both || place.record != a) lists_[found.partner][found.mirror].seen = seen;
    return true;
}

void PairLists::Add(std::uint32_t a, std::uint32_t b, std::uint32_t seen) {
    const auto atA = static_cast<std::uint32_t>(lists_[a].size());
    const auto atB = static_cast<std::uint32_t>(lists_[b].size());
    lists_[a].push_back({b, seen, atB});
    lists_[b].push_back({a, seen, atA});
    ++size_;
}

std::size_t PairLists::Clear(std::uint32_t record) {
    std::vector<PairLink>& links = lists_[record];
    const std::size_t removed = links.size();
    for (const PairLink& link : links)
        Erase(link.partner, link.mirror);
    links.clear();
    size_ -= removed;
    return removed;
}

void PairLists::RemoveAt(std::uint32_t record, std::uint32_t index) {
    const PairLink link = lists_[record][index];
    Erase(link.partner, link.mirror);
    Erase(record, index);
    --size_;
}

void PairLists::Erase(std::uint32_t record, std::uint32_t index) {
    std::vector<PairLink>& links = lists_[record];
    const PairLink last = links.back();
    links.pop_back();
    if (index == links.size()) return;
    links[index] = last;
    lists_[last.partner][last.mirror].mirror = index;
}

} // namespace platform
