// Ways of a few moves that another way as long replaces: a blank that goes one and a half times
// round a block of 2 x 2 cells leaves the board as it would going as far round the other way,
// and longer loops do the like. A search that follows only the first of each such pair in the
// order of the direction codes still reaches every position a shortest way leads to, by one
// way in place of two, at the cost of a look-up a move.
//
// The filter is an automaton over the moves made: its state is what of the last moves may still
// become a way to leave out, and a move into kPruned ends one. It depends on the moves alone,
// not on the board, so one serves every shape: a way left out and its twin keep the blank
// within the same cells, and so fit the board alike. Of all the shortest ways home the first in
// that order holds no way left out, so a search with the filter still finds a shortest one.
//
// It does not go with a table of positions met: the filter's choice from a position depends
// on the moves that led there, so a position first met by one way may hide what the search
// would have followed after another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace solver {

class TCycleFilter {
public:
    static constexpr std::uint16_t kStart = 0;
    static constexpr std::uint16_t kPruned = 0xFFFF;

    // The one filter, made at its first use.
    static const TCycleFilter& Shared();
    // The ways it leaves out, as strings of direction codes ("214321"): each has one as long,
    // earlier in the order of the codes, with the same effect on every board, whose blank stays
    // within the cells the left-out one's blank passes; none holds another.
    static const std::vector<std::string>& Redundant();

    // The state after the move in `direction`; kPruned when the moves end in a way left out.
    std::uint16_t Next(unsigned state, unsigned direction) const { return next_[state * 4 + direction - 1]; }

private:
    TCycleFilter();
    std::vector<std::uint16_t> next_;  // [state * 4 + direction - 1]
};

}  // namespace solver
