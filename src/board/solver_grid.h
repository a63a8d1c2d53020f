// What every part of the solver shares: the board's geometry in cell numbers, taken from the
// board model's move; the budget a search polls; and the one fingerprint of a position.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "board/solver.h"

namespace solver::detail {

// Cells are numbered row by row from 0; tile t belongs in cell t - 1, the blank (0) in the last.
struct TGrid {
    int columns = 0, rows = 0, cells = 0;
    // next[cell][direction]: the cell one step that way, -1 off the board; DirNone stays put.
    std::vector<std::array<std::int16_t, 5>> next;
    std::vector<std::uint8_t> rowOf, columnOf;

    TGrid() = default;
    TGrid(int columnCount, int rowCount);
    // Read from tables: a division on every look-up was a tenth of a large board's search.
    int Row(int cell) const { return rowOf[size_t(cell)]; }
    int Column(int cell) const { return columnOf[size_t(cell)]; }
    int Distance(int a, int b) const { return std::abs(Row(a) - Row(b)) + std::abs(Column(a) - Column(b)); }
    // The cell of the tile that slides into the blank at `blank` when moving `direction`; -1 for none.
    int Mover(int blank, std::uint8_t direction) const { return next[blank][board::Opposite(direction)]; }
    // The same on a board of that shape without a grid made for it.
    static int Mover(int columns, int rows, int blank, std::uint8_t direction);
    // The direction in which the tile at `from` slides into the blank next to it at `to`.
    std::uint8_t DirectionOf(int from, int to) const;
};

// The deadline, the cancel flag and the node limit, polled every kPollPeriod positions: often
// enough that a search on the largest board, where a position costs most, stops within a
// fraction of a millisecond, seldom enough that reading the clock costs nothing noticeable.
class TBudget {
public:
    static constexpr long long kPollPeriod = 256;
    static_assert((kPollPeriod & (kPollPeriod - 1)) == 0, "Spend(count) tells a period passed by its low bits");
    explicit TBudget(const TRequest& request)
        : deadline_(request.deadline), cancel_(request.cancel), maxNodes_(request.maxNodes)
    {
    }
    // Counts one position; true when the search must stop.
    bool Spend()
    {
        ++nodes_;
        if (nodes_ % kPollPeriod != 0) return stopped_;
        return Expired();
    }
    // Counts `count` positions at once, at most kPollPeriod; true when the search must stop.
    bool Spend(int count)
    {
        nodes_ += count;
        if ((nodes_ & (kPollPeriod - 1)) >= count) return stopped_;  // no multiple of the period passed
        return Expired();
    }
    bool Expired();
    bool Stopped() const { return stopped_; }
    long long Nodes() const { return nodes_; }
    // Counts the positions another budget's search looked at.
    void Add(long long nodes) { nodes_ += nodes; }
    // What is left of it, as limits for another budget.
    TRequest Left() const
    {
        TRequest left;
        left.deadline = deadline_;
        left.cancel = cancel_;
        left.maxNodes = maxNodes_ > 0 ? std::max(1LL, maxNodes_ - nodes_) : 0;
        return left;
    }

private:
    TClock::time_point deadline_;
    const std::atomic<bool>* cancel_;
    long long maxNodes_;
    long long nodes_ = 0;
    bool stopped_ = false;
};

// A position's fingerprint on any board: a random word for every tile in every cell, combined
// by exclusive or, so that a move changes it by two of them. Two positions may share one; a
// search that relies on it may then miss a way, never take a wrong one.
class TZobrist {
public:
    explicit TZobrist(int cells) : words_(size_t(cells) * 256)
    {
        std::uint64_t x = 0x2545F4914F6CDD1Dull;
        for (std::uint64_t& word : words_) {
            x += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }
    std::uint64_t Key(const std::vector<std::uint8_t>& cells) const
    {
        std::uint64_t key = 0;
        for (size_t cell = 0; cell < cells.size(); ++cell)
            if (cells[cell]) key ^= Word(int(cell), cells[cell]);
        return key;
    }
    std::uint64_t Moved(std::uint64_t key, int tile, int from, int to) const
    {
        return key ^ Word(from, tile) ^ Word(to, tile);
    }
    // The word of one tile (1 to 255) in one cell.
    std::uint64_t Word(int cell, int tile) const { return words_[size_t(cell) * 256 + size_t(tile)]; }

private:
    std::vector<std::uint64_t> words_;
};

}  // namespace solver::detail
