#pragma once
// The overlapping pairs of the contact pass: each record keeps its partners in one contiguous list, and each link
// knows where its mirror (the partner's link back) sits in the partner's list. So a pair is added and removed
// in constant time however many partners either side has, a record's pairs are walked in one sweep of memory,
// and a pair is looked up in the shorter of its two lists: a piece or a donut touches a handful of triggers, so
// finding its pair with a floor or a finish that touches hundreds costs that handful. The lists are blocks of one
// shared store, sized in powers of two; a list that fills moves to a block twice as large, and an emptied list
// gives its block back, so once the store has grown to the most pairs held at once, making and ending pairs
// allocates nothing, wherever the pairs are.

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace platform {

struct PairLink {
    std::uint32_t partner; // in a free block's first link: the next free block of its size
    std::uint32_t seen;    // the last run that found the pair
    std::uint32_t mirror;  // the index of the partner's link back to this record
};

class PairLists {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // A record's links, valid until the next change.
    class View {
    public:
        View(const PairLink* links, std::uint32_t size) : links_(links), size_(size) {}
        const PairLink* begin() const { return links_; }
        const PairLink* end() const { return links_ + size_; }
        std::uint32_t size() const { return size_; }
        const PairLink& operator[](std::uint32_t i) const { return links_[i]; }
        const PairLink& at(std::uint32_t i) const {
            if (i >= size_) throw std::out_of_range("no such pair link");
            return links_[i];
        }

    private:
        const PairLink* links_;
        std::uint32_t size_;
    };

    PairLists();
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
        for (std::uint32_t i = 0; i < lists_[record].size;) {
            const PairLink link = At(record, i);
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

    std::uint32_t Degree(std::uint32_t record) const { return lists_[record].size; }
    View Links(std::uint32_t record) const { return {store_.data() + lists_[record].begin, lists_[record].size}; }
    std::size_t Size() const { return size_; }
    void Prefetch(std::uint32_t record) const { __builtin_prefetch(store_.data() + lists_[record].begin); }

private:
    static constexpr std::uint32_t kClasses = 32; // block sizes 1, 2, 4, ...
    struct List {
        std::uint32_t begin = 0; // in store_
        std::uint32_t size = 0;
        std::uint32_t sizeClass = kNone; // kNone: no block
    };
    struct Place {
        std::uint32_t record;
        std::uint32_t index = kNone;
    };
    PairLink& At(std::uint32_t record, std::uint32_t index) { return store_[lists_[record].begin + index]; }
    const PairLink& At(std::uint32_t record, std::uint32_t index) const { return store_[lists_[record].begin + index]; }
    Place Find(std::uint32_t a, std::uint32_t b) const;
    Place FindFrom(std::uint32_t from, std::uint32_t partner) const;
    std::uint32_t Push(std::uint32_t record, const PairLink& link); // returns its index
    void Grow(std::uint32_t record);
    std::uint32_t TakeBlock(std::uint32_t sizeClass);
    void GiveBack(std::uint32_t begin, std::uint32_t sizeClass);
    void RemoveAt(std::uint32_t record, std::uint32_t index); // the pair, from both lists
    void Erase(std::uint32_t record, std::uint32_t index);    // one link: the last one takes its place

    std::vector<PairLink> store_;
    std::uint32_t freeBlocks_[kClasses]; // the first free block of each size
    std::vector<List> lists_;            // per record
    std::size_t size_ = 0;
};

} // namespace platform
