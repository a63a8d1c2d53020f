#include "solver_shorten.h"

#include <algorithm>
#include <cstring>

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

TWayBetween::TWayBetween(const TGrid& grid, TBudget& budget)
    : grid_(grid), budget_(budget), cells_(std::size_t(grid.cells)), target_(std::size_t(grid.cells) + 1)
{
}

bool TWayBetween::Find(const std::uint8_t* from, const std::uint8_t* to, int limit, long long mostNodes, TMoves& moves)
{
    std::memcpy(cells_.data(), from, std::size_t(grid_.cells));
    int h = 0;
    for (int cell = 0; cell < grid_.cells; ++cell) target_[to[cell]] = cell;
    for (int cell = 0; cell < grid_.cells; ++cell) {
        const int tile = cells_[std::size_t(cell)];
        if (tile == 0)
            blank_ = cell;
        else
            h += grid_.Distance(cell, target_[std::size_t(tile)]);
    }
    nodes_ = 0;
    mostNodes_ = mostNodes;
    path_.assign(std::size_t(limit), board::DirNone);
    for (int bound = h; bound < limit; bound += 2) {
        stopped_ = false;
        if (Down(0, h, bound)) {
            moves.assign(path_.begin(), path_.begin() + depth_);
            return true;
        }
        if (stopped_) return false;
    }
    return false;
}

bool TWayBetween::Down(int depth, int h, int bound)
{
    if (h == 0) {
        depth_ = depth;
        return true;
    }
    for (std::uint8_t d = board::DirUp; d <= board::DirLeft; ++d) {
        if (depth > 0 && d == board::Opposite(path_[std::size_t(depth) - 1])) continue;
        const int from = grid_.Mover(blank_, d);
        if (from < 0) continue;
        if (++nodes_ > mostNodes_ || budget_.Spend()) {
            stopped_ = true;
            return false;
        }
        const int tile = cells_[std::size_t(from)];
        const int home = target_[std::size_t(tile)];
        const int child = h + grid_.Distance(blank_, home) - grid_.Distance(from, home);
        if (depth + 1 + child > bound) continue;
        const int blank = blank_;
        cells_[std::size_t(blank)] = std::uint8_t(tile);
        cells_[std::size_t(from)] = 0;
        blank_ = from;
        path_[std::size_t(depth)] = d;
        const bool found = Down(depth + 1, child, bound);
        cells_[std::size_t(from)] = std::uint8_t(tile);
        cells_[std::size_t(blank)] = 0;
        blank_ = blank;
        if (found || stopped_) return found;
    }
    return false;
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
