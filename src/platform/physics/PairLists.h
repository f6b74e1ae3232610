#pragma once
// The overlapping pairs of the contact pass: each record keeps its partners in one contiguous list, and each link
// knows where its mirror (the partner's link back) sits in the partner's list. So a pair is added and removed
// in constant time however many partners either side has, a record's pairs are walked in one sweep of memory,
// and a pair is looked up in the shorter of its two lists: a piece or a donut touches a handful of triggers, so
// finding its pair with a floor or a finish that touches hundreds costs that handful. Lists keep their room, so
// a step that makes or ends pairs allocates nothing once each has grown to the most partners it had at once.

#include <cstdint>
#include <vector>

namespace platform {

struct PairLink {
    std::uint32_t partner;
    std::uint32_t seen;   // the last run that found the pair
    std::uint32_t mirror; // the index of the partner's link back to this record
};

class PairLists {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    void Resize(std::size_t records) { lists_.resize(records); }

    bool Has(std::uint32_t a, std::uint32_t b) const { return Find(a, b).index != kNone; }
    // Marks the pair as found in run `seen` on a's side, and on b's too when `both`; false when it is not there.
    // The search runs along a's list, which the caller keeps in the cache, unless b's is much shorter.
    bool MarkSeen(std::uint32_t a, std::uint32_t b, std::uint32_t seen, bool both);
    // The pair must not be there yet.
    void Add(std::uint32_t a, std::uint32_t b, std::uint32_t seen);
    // Removes every pair of the record; returns how many.
    std::size_t Clear(std::uint32_t record);
    // Removes the record's pairs not seen in run `seen`, calling ended(partner) for each.
    template <class F> std::size_t RemoveUnseen(std::uint32_t record, std::uint32_t seen, F&& ended) {
        std::size_t removed = 0;
        for (std::uint32_t i = 0; i < lists_[record].size();) {
            const PairLink link = lists_[record][i];
            if (link.seen == seen) {
                ++i;
                continue;
            }
            RemoveAt(record, i);
            ++removed;
            ended(link.partner);
        }
        return removed;
    }

    std::uint32_t Degree(std::uint32_t record) const { return static_cast<std::uint32_t>(lists_[record].size()); }
    const std::vector<PairLink>& Links(std::uint32_t record) const { return lists_[record]; }
    std::size_t Size() const { return size_; }
    void Prefetch(std::uint32_t record) const { __builtin_prefetch(lists_[record].data()); }

private:
    struct Place {
        std::uint32_t record;
        std::uint32_t index = kNone;
    };
    Place Find(std::uint32_t a, std::uint32_t b) const;
    Place FindFrom(std::uint32_t from, std::uint32_t partner) const;
    void RemoveAt(std::uint32_t record, std::uint32_t index); // the pair, from both lists
    void Erase(std::uint32_t record, std::uint32_t index);    // one link: the last one takes its place

    std::vector<std::vector<PairLink>> lists_; // per record
    std::size_t size_ = 0;
};

} // namespace platform
