#pragma once
// For every collider record, the partners it overlaps, in blocks of one cache line taken from a shared pool:
// a step that makes or ends pairs allocates nothing once the pool has grown to the most pairs seen at once.

#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

struct PairLink {
    std::uint32_t partner;
    std::uint32_t seen; // the last run that found the pair still overlapping
};

class PairLists {
public:
    void Resize(std::size_t records) { head_.resize(records, kNone); }

    const PairLink* Find(std::uint32_t record, std::uint32_t partner) const {
        for (std::uint32_t b = head_[record]; b != kNone; b = blocks_[b].next)
            for (std::uint32_t i = 0; i < blocks_[b].count; ++i)
                if (blocks_[b].links[i].partner == partner) return &blocks_[b].links[i];
        return nullptr;
    }
    PairLink* Find(std::uint32_t record, std::uint32_t partner) {
        return const_cast<PairLink*>(std::as_const(*this).Find(record, partner));
    }
    void Add(std::uint32_t record, PairLink link);
    void Prefetch(std::uint32_t record) const {
        if (head_[record] != kNone) __builtin_prefetch(&blocks_[head_[record]]);
    }
    // The link must be there.
    void Remove(std::uint32_t record, std::uint32_t partner);
    void Clear(std::uint32_t record);

    template <class F> void ForEach(std::uint32_t record, F&& visit) const {
        for (std::uint32_t b = head_[record]; b != kNone; b = blocks_[b].next)
            for (std::uint32_t i = 0; i < blocks_[b].count; ++i)
                visit(blocks_[b].links[i]);
    }
    // Drops the links for which drop(link) is true; drop may change the lists of other records.
    template <class F> void RemoveIf(std::uint32_t record, F&& drop) {
        std::uint32_t write = head_[record];
        std::uint32_t kept = 0;
        for (std::uint32_t b = head_[record]; b != kNone; b = blocks_[b].next) {
            for (std::uint32_t i = 0; i < blocks_[b].count; ++i) {
                const PairLink link = blocks_[b].links[i];
                if (drop(link)) continue;
                if (kept == kPerBlock) {
                    blocks_[write].count = kPerBlock;
                    write = blocks_[write].next;
                    kept = 0;
                }
                blocks_[write].links[kept++] = link;
            }
        }
        Truncate(record, write, kept);
    }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    static constexpr std::uint32_t kPerBlock = 7;
    struct Block {
        PairLink links[kPerBlock];
        std::uint32_t count = 0;
        std::uint32_t next = kNone;
    };

    std::uint32_t NewBlock();
    std::uint32_t Tail(std::uint32_t record) const;
    // Keeps count links in block last and frees the blocks after it, and last itself when it keeps none.
    void Truncate(std::uint32_t record, std::uint32_t last, std::uint32_t count);

    std::vector<std::uint32_t> head_; // per record: its first block; every block but the last is full
    std::vector<Block> blocks_;
    std::vector<std::uint32_t> free_;
};

} // namespace platform
