#include "solver_shorten.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "solver_search.h"

namespace solver::detail {

namespace {

// The stretches tried, in moves: short ones first, which cost least to search; the longer
// ones take what time the others leave.
constexpr int kStretches[] = {10, 18, 26, 34, 42, 56, 70};
// The positions one stretch's search may look at before it is given up: enough for a detour
// of some ten moves inside a stretch of forty.
constexpr long long kStretchNodes = 200000;

// The positions along the way from `at` on: position i after the first i moves.
void Follow(const TGrid& grid, const TMoves& way, std::size_t at, std::vector<std::uint8_t>& positions)
{
    const std::size_t n = std::size_t(grid.cells);
    positions.resize((way.size() + 1) * n);
    std::uint8_t* cells = &positions[at * n];
    int blank = int(std::find(cells, cells + n, 0) - cells);
    for (std::size_t i = at; i < way.size(); ++i) {
        std::uint8_t* next = cells + n;
        std::memcpy(next, cells, n);
        const int from = grid.Mover(blank, way[i]);
        next[blank] = next[from];
        next[from] = 0;
        blank = from;
        cells = next;
    }
}

}  // namespace

TWayBetween::TWayBetween(const TGrid& grid, TBudget& budget) : grid_(grid), budget_(budget), estimate_(grid) {}

bool TWayBetween::Find(const std::uint8_t* from, const std::uint8_t* to, int limit, long long mostNodes, TMoves& moves)
{
    // Each tile is named after its cell in `to`, which makes `to` home to the search and its
    // estimate. On a board of 16 cells or fewer the search keys a position by four bits a
    // cell, which a tile named 16 would not fit: such a target is not searched.
    const int n = grid_.cells;
    if (n <= 16 && to[n - 1] != 0) return false;
    std::uint8_t label[board::kMaxTiles + 1] = {};
    for (int cell = 0; cell < n; ++cell)
        if (to[cell] != 0) label[to[cell]] = std::uint8_t(cell + 1);
    std::vector<std::uint8_t> labelled(std::size_t(n), 0);
    for (int cell = 0; cell < n; ++cell) labelled[std::size_t(cell)] = from[cell] == 0 ? 0 : label[from[cell]];
    TRequest part = budget_.Left();
    part.maxNodes = part.maxNodes > 0 ? std::min(part.maxNodes, mostNodes) : mostNodes;
    TBudget stretch(part);
    TSearchResult found = IdaStar(grid_, std::move(labelled), estimate_, limit, stretch);
    budget_.Add(stretch.Nodes());
    budget_.Expired();
    if (found.end != TSearchEnd::Found) return false;
    moves = std::move(found.moves);
    return true;
}

void ShortenWay(const TGrid& grid, const std::vector<std::uint8_t>& start, TMoves& way, TBudget& budget)
{
    const std::size_t n = std::size_t(grid.cells);
    std::vector<std::uint8_t> positions(n);
    std::memcpy(positions.data(), start.data(), n);
    Follow(grid, way, 0, positions);
    TWayBetween search(grid, budget);
    TMoves shorter;
    for (const int stretch : kStretches) {
        for (std::size_t i = 0; i + 2 <= way.size() && !budget.Stopped();) {
            const std::size_t j = std::min(way.size(), i + std::size_t(stretch));
            if (search.Find(&positions[i * n], &positions[j * n], int(j - i), kStretchNodes, shorter)) {
                way.erase(way.begin() + std::ptrdiff_t(i), way.begin() + std::ptrdiff_t(j));
                way.insert(way.begin() + std::ptrdiff_t(i), shorter.begin(), shorter.end());
                Follow(grid, way, i, positions);
                continue;  // the same start again: what follows it has changed
            }
            i += std::size_t(stretch) / 2;
        }
    }
}

}  // namespace solver::detail
