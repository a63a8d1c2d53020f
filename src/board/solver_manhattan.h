// The Manhattan distance with linear conflicts, kept up to date move by move: the heuristic
// for every board, and the one a board of at most 16 cells falls back to without its tables.
#pragma once

#include <cstdint>
#include <vector>

#include "solver_grid.h"

namespace solver::detail {

class TManhattanConflicts {
public:
    explicit TManhattanConflicts(const TGrid& grid);

    // The estimate for the board the cells hold; the cells are read again on every move, so
    // they must stay the board the search is at.
    int Start(const std::uint8_t* cells);
    // The tile has just slid from one cell to the other (the cells already show it).
    int Move(int tile, int from, int to, int allowed);
    // Takes back the latest Move(tile, from, to), the cells already restored.
    void Unmove(int tile, int from, int to);

    int Manhattan() const { return manhattan_; }

    // The linear conflicts of one line of the cells: a row (0 to rows - 1) or a column (rows
    // onwards). Two tiles in their home line in the wrong order cannot pass each other without
    // one leaving it: two moves more for every tile beyond the longest run already in order.
    static int LineConflicts(const TGrid& grid, const std::uint8_t* cells, int line);

    // A position measured from scratch, for the searches that keep the estimate's parts with
    // every position: its Manhattan distance, each line's conflicts into `lines` and their sum.
    // Returns the blank's cell.
    static int Measure(const TGrid& grid, const std::uint8_t* cells, int& manhattan, int& conflicts,
                       std::uint8_t* lines);

    // What a slide does to the estimate: the change in the tile's distance from home, the two
    // lines whose conflicts it may change with their counts after it, and the change in the sum.
    struct TSlide {
        int manhattan, lineA, lineB, valueA, valueB, conflicts;
    };
    // The tile has just slid from one cell into the blank at the other (the cells already show
    // it); `lines` still holds each line's conflicts from before.
    static TSlide Slid(const TGrid& grid, const std::uint8_t* cells, const std::uint8_t* lines, int tile, int from,
                       int to)
    {
        // A slide along a row keeps that row's order and changes only two columns' contents, and
        // the other way round; only the tile changes either line, and only the line it belongs
        // in counts it.
        const bool vertical = grid.Row(from) != grid.Row(to);
        TSlide slide;
        slide.lineA = vertical ? grid.Row(from) : grid.rows + grid.Column(from);
        slide.lineB = vertical ? grid.Row(to) : grid.rows + grid.Column(to);
        const int homeLine = vertical ? grid.Row(tile - 1) : grid.rows + grid.Column(tile - 1);
        // A tile leaving a line in order leaves it in order.
        slide.valueA = homeLine == slide.lineA && lines[slide.lineA] != 0 ? LineConflicts(grid, cells, slide.lineA)
                                                                          : lines[slide.lineA];
        slide.valueB = homeLine == slide.lineB ? LineConflicts(grid, cells, slide.lineB) : lines[slide.lineB];
        slide.conflicts = slide.valueA - lines[slide.lineA] + slide.valueB - lines[slide.lineB];
        slide.manhattan = grid.Distance(to, tile - 1) - grid.Distance(from, tile - 1);
        return slide;
    }

private:
    int LineConflicts(int line) const { return LineConflicts(grid_, cells_, line); }

    struct TSaved {
        int manhattan, conflicts;
        std::int16_t lineA, lineB;
        std::uint8_t valueA, valueB;
    };

    const TGrid& grid_;
    const std::uint8_t* cells_ = nullptr;
    std::vector<std::uint8_t> lineValue_;
    std::vector<TSaved> saved_;
    int manhattan_ = 0, conflicts_ = 0;
};

}  // namespace solver::detail
