// What the best-first searches share: the queue, positions by priority, the least first, and
// of those alike the one reached by more moves (the deeper is nearer its goal), where a
// position may wait more than once, when a shorter way to it is found, the caller knowing the
// older place as stale by its moves; and the index of the positions met, by their keys.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace solver::detail {

class TBestQueue {
public:
    // A place packs the priority, the moves and the node into one word.
    static constexpr int kNodeBits = 24;
    static constexpr int kMovesBits = 16;
    static constexpr std::uint32_t kMostNodes = (std::uint32_t(1) << kNodeBits) - 1;
    static constexpr int kMostMoves = (1 << kMovesBits) - 1;

    void Reserve(std::size_t places) { heap_.reserve(places); }
    void Clear() { heap_.clear(); }
    bool Empty() const { return heap_.empty(); }

    void Push(std::uint64_t priority, int moves, std::uint32_t node)
    {
        heap_.push_back(priority << (kNodeBits + kMovesBits) | std::uint64_t(kMostMoves - moves) << kNodeBits | node);
        std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
    }
    // Takes the first place: its node and the moves it was queued with.
    void Pop(std::uint32_t& node, int& moves)
    {
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
        const std::uint64_t place = heap_.back();
        heap_.pop_back();
        node = std::uint32_t(place & kMostNodes);
        moves = kMostMoves - int(place >> kNodeBits & std::uint64_t(kMostMoves));
    }

private:
    std::vector<std::uint64_t> heap_;
};

// The node of each position a search has met, by the position's key: open addressing over a
// table of a power of two slots, kept at most half full. `keyOf(node)` gives a node's key.
class TNodeIndex {
public:
    static constexpr std::uint32_t kNoNode = 0xFFFFFFFFu;

    void Reset(std::size_t slots) { slots_.assign(slots, kNoNode); }
    // The slot that holds the node of `key`, or the free one it would take.
    template <class TKeyOf>
    std::size_t Find(std::uint64_t key, const TKeyOf& keyOf) const
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15ull) >> 17) & mask;
        while (slots_[i] != kNoNode && keyOf(slots_[i]) != key) i = (i + 1) & mask;
        return i;
    }
    // The node in a slot Find gave, kNoNode for none.
    std::uint32_t At(std::size_t slot) const { return slots_[slot]; }
    // Puts `node` in a free slot Find gave; `nodes` is how many the search now holds, and past
    // half the slots the table doubles.
    template <class TKeyOf>
    void Put(std::size_t slot, std::uint32_t node, std::size_t nodes, const TKeyOf& keyOf)
    {
        slots_[slot] = node;
        if (2 * nodes <= slots_.size()) return;
        std::vector<std::uint32_t> old(slots_.size() * 2, kNoNode);
        old.swap(slots_);
        for (const std::uint32_t n : old)
            if (n != kNoNode) slots_[Find(keyOf(n), keyOf)] = n;
    }

private:
    std::vector<std::uint32_t> slots_;
};

}  // namespace solver::detail
