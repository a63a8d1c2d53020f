// The queue of the best-first searches: positions by priority, the least first, and of those
// alike the one reached by more moves (the deeper is nearer its goal). A position may wait in
// it more than once, when a shorter way to it is found; the caller knows the older place as
// stale by its moves.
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

}  // namespace solver::detail
