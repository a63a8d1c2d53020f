#include "solver_construct.h"

#include <algorithm>
#include <unordered_map>

namespace solver::detail {

namespace {

class TBuilder {
public:
    TBuilder(const TGrid& grid, const std::vector<std::uint8_t>& cells, TBudget* budget)
        : grid_(grid), cells_(cells), where_(size_t(grid.cells)), locked_(size_t(grid.cells), 0), budget_(budget)
    {
        for (int cell = 0; cell < grid.cells; ++cell) where_[cells[size_t(cell)]] = cell;
    }

    bool Run();
    const TMoves& Moves() const { return moves_; }

private:
    // Cell (i, j) of the region still to solve: j along the line being solved, i deeper.
    struct TLine {
        int top, left;
        bool alongRow;
        int Cell(const TGrid& grid, int i, int j) const
        {
            return alongRow ? (top + i) * grid.columns + left + j : (top + j) * grid.columns + left + i;
        }
    };

    int Blank() const { return where_[0]; }
    bool Free(int cell) const { return cell >= 0 && !locked_[size_t(cell)]; }
    // The tile beside the blank slides into it.
    void Slide(int from)
    {
        const int blank = Blank();
        moves_.push_back(grid_.DirectionOf(from, blank));
        std::swap(cells_[size_t(from)], cells_[size_t(blank)]);
        where_[cells_[size_t(blank)]] = blank;
        where_[0] = from;
    }
    // Breadth-first distances over the free cells from `from`, not through `avoid`.
    void Distances(int from, int avoid, std::vector<int>& distance) const;
    bool BlankTo(const std::vector<bool>& targets, int avoid);
    bool PlaceTile(int tile, int target);
    bool PlaceExactly(int tile, int target);
    void SolveLine(const TLine& line, int length);
    bool SolveRegion(const std::vector<int>& region, const std::vector<int>& labelOfTile, const std::vector<int>& goal);

    const TGrid& grid_;
    std::vector<std::uint8_t> cells_;
    std::vector<int> where_;  // by tile, 0 the blank
    std::vector<std::uint8_t> locked_;
    TBudget* budget_;
    TMoves moves_;
    bool failed_ = false;
};

void TBuilder::Distances(int from, int avoid, std::vector<int>& distance) const
{
    distance.assign(size_t(grid_.cells), -1);
    std::vector<int> queue{from};
    distance[size_t(from)] = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
        const int cell = queue[head];
        for (int d = board::DirUp; d <= board::DirLeft; ++d) {
            const int next = grid_.next[size_t(cell)][size_t(d)];
            if (!Free(next) || next == avoid || distance[size_t(next)] >= 0) continue;
            distance[size_t(next)] = distance[size_t(cell)] + 1;
            queue.push_back(next);
        }
    }
}

bool TBuilder::BlankTo(const std::vector<bool>& targets, int avoid)
{
    if (targets[size_t(Blank())]) return true;
    // From the nearest target back to the blank, then the blank walks the path forwards.
    std::vector<int> distance;
    Distances(Blank(), avoid, distance);
    int best = -1;
    for (int cell = 0; cell < grid_.cells; ++cell)
        if (targets[size_t(cell)] && distance[size_t(cell)] >= 0 &&
            (best < 0 || distance[size_t(cell)] < distance[size_t(best)]))
            best = cell;
    if (best < 0) return false;
    std::vector<int> path{best};
    while (distance[size_t(path.back())] > 1)
        for (int d = board::DirUp; d <= board::DirLeft; ++d) {
            const int next = grid_.next[size_t(path.back())][size_t(d)];
            if (next >= 0 && distance[size_t(next)] == distance[size_t(path.back())] - 1 && Free(next) &&
                next != avoid) {
                path.push_back(next);
                break;
            }
        }
    for (auto step = path.rbegin(); step != path.rend(); ++step) Slide(*step);
    return true;
}

bool TBuilder::PlaceTile(int tile, int target)
{
    std::vector<int> toTarget, blankDistance;
    Distances(target, -1, toTarget);
    // Far from its cell the tile walks one step at a time towards it, the blank going round
    // to the cell ahead of it each time; the last steps, where walls and the solved cells are
    // close, are searched exactly.
    while (where_[size_t(tile)] != target) {
        const int at = where_[size_t(tile)];
        if (toTarget[size_t(at)] <= 2) return PlaceExactly(tile, target);
        Distances(Blank(), at, blankDistance);
        int ahead = -1;
        for (int d = board::DirUp; d <= board::DirLeft; ++d) {
            const int next = grid_.next[size_t(at)][size_t(d)];
            if (!Free(next) || toTarget[size_t(next)] != toTarget[size_t(at)] - 1 || blankDistance[size_t(next)] < 0)
                continue;
            if (ahead < 0 || blankDistance[size_t(next)] < blankDistance[size_t(ahead)]) ahead = next;
        }
        if (ahead < 0) return PlaceExactly(tile, target);
        std::vector<bool> there(size_t(grid_.cells), false);
        there[size_t(ahead)] = true;
        BlankTo(there, at);
        Slide(at);
    }
    return true;
}

bool TBuilder::PlaceExactly(int tile, int target)
{
    // States are (the tile's cell, the blank's cell); every other tile is free to move.
    const int n = grid_.cells;
    std::unordered_map<int, int> parent;
    std::vector<int> queue{where_[size_t(tile)] * n + Blank()};
    parent[queue.front()] = -1;
    int goal = -1;
    for (size_t head = 0; head < queue.size() && goal < 0; ++head) {
        const int state = queue[head];
        const int at = state / n, blank = state % n;
        for (int d = board::DirUp; d <= board::DirLeft; ++d) {
            const int next = grid_.next[size_t(blank)][size_t(d)];
            if (!Free(next)) continue;
            const int after = next == at ? blank * n + next : at * n + next;
            if (!parent.emplace(after, state).second) continue;
            if (after / n == target) {
                goal = after;
                break;
            }
            queue.push_back(after);
        }
    }
    if (goal < 0) return false;
    std::vector<int> blankPath;
    for (int state = goal; parent[state] >= 0; state = parent[state]) blankPath.push_back(state % n);
    for (auto step = blankPath.rbegin(); step != blankPath.rend(); ++step) Slide(*step);
    return true;
}

bool TBuilder::SolveRegion(const std::vector<int>& region, const std::vector<int>& labelOfTile,
                           const std::vector<int>& goal)
{
    // At most six cells, three bits each: the labels of what they hold, 0 for the blank.
    const int m = int(region.size());
    auto label = [&](std::uint32_t state, int i) { return int(state >> (3 * i) & 7); };
    std::uint32_t start = 0;
    for (int i = 0; i < m; ++i) start |= std::uint32_t(labelOfTile[cells_[size_t(region[size_t(i)])]]) << (3 * i);
    auto reached = [&](std::uint32_t state) {
        for (int i = 0; i < m; ++i)
            if (goal[size_t(i)] >= 0 && label(state, i) != goal[size_t(i)]) return false;
        return true;
    };
    std::unordered_map<std::uint32_t, std::pair<std::uint32_t, int>> parent;  // state: previous, blank's new cell
    std::vector<std::uint32_t> queue{start};
    parent[start] = {start, -1};
    std::uint32_t end = start;
    bool found = reached(start);
    for (size_t head = 0; head < queue.size() && !found; ++head) {
        const std::uint32_t state = queue[head];
        int blank = 0;
        while (label(state, blank) != 0) ++blank;
        for (int j = 0; j < m && !found; ++j) {
            if (grid_.Distance(region[size_t(blank)], region[size_t(j)]) != 1) continue;
            const std::uint32_t moved = std::uint32_t(label(state, j));
            const std::uint32_t after = (state & ~(7u << (3 * j))) | (moved << (3 * blank));
            if (!parent.emplace(after, std::make_pair(state, region[size_t(j)])).second) continue;
            queue.push_back(after);
            if (reached(after)) {
                found = true;
                end = after;
            }
        }
    }
    if (!found) return false;
    std::vector<int> blankPath;
    for (std::uint32_t state = end; state != start; state = parent[state].first)
        blankPath.push_back(parent[state].second);
    for (auto step = blankPath.rbegin(); step != blankPath.rend(); ++step) Slide(*step);
    return true;
}

void TBuilder::SolveLine(const TLine& line, int length)
{
    auto cell = [&](int i, int j) { return line.Cell(grid_, i, j); };
    for (int j = 0; j + 2 < length && !failed_; ++j) {
        failed_ = !PlaceTile(cell(0, j) + 1, cell(0, j));
        locked_[size_t(cell(0, j))] = 1;
    }
    if (failed_) return;
    // The last two tiles of a line cannot simply be placed in turn: the second would have
    // nowhere to come in from. Both are brought into the two-by-three box at the end of the line,
    // then set in place within it, where every arrangement of the two can be reached.
    const int a = cell(0, length - 2) + 1, b = cell(0, length - 1) + 1;
    if (where_[size_t(a)] != a - 1 || where_[size_t(b)] != b - 1) {
        std::vector<int> box;
        std::vector<bool> inBox(size_t(grid_.cells), false);
        for (int i = 0; i < 3; ++i)
            for (int j = length - 2; j < length; ++j) {
                box.push_back(cell(i, j));
                inBox[size_t(cell(i, j))] = true;
            }
        failed_ = !PlaceTile(b, a - 1);
        locked_[size_t(a - 1)] = 1;
        if (!failed_ && !inBox[size_t(where_[size_t(a)])]) failed_ = !PlaceTile(a, cell(1, length - 2));
        locked_[size_t(a - 1)] = 0;
        if (failed_) return;
        locked_[size_t(where_[size_t(a)])] = locked_[size_t(where_[size_t(b)])] = 1;
        failed_ = !BlankTo(inBox, -1);
        locked_[size_t(where_[size_t(a)])] = locked_[size_t(where_[size_t(b)])] = 0;
        if (failed_) return;
        std::vector<int> labels(size_t(grid_.cells), 3), goal(box.size(), -1);
        labels[0] = 0;
        labels[size_t(a)] = 1;
        labels[size_t(b)] = 2;
        goal[0] = 1;
        goal[1] = 2;
        failed_ = !SolveRegion(box, labels, goal);
    }
    locked_[size_t(a - 1)] = locked_[size_t(b - 1)] = 1;
}

bool TBuilder::Run()
{
    if (grid_.columns == 1 || grid_.rows == 1) {
        // On one line the tiles are already in order: the blank only walks to the end.
        std::vector<bool> end(size_t(grid_.cells), false);
        end[size_t(grid_.cells - 1)] = true;
        return BlankTo(end, -1);
    }
    int top = 0, left = 0;
    for (;;) {
        const int rows = grid_.rows - top, columns = grid_.columns - left;
        if (rows * columns <= 6) break;
        if (budget_ && budget_->Expired()) return false;
        // The longer side shrinks first, so the blank never walks far to the next tile.
        if (rows >= columns) {
            SolveLine({top, left, true}, columns);
            ++top;
        } else {
            SolveLine({top, left, false}, rows);
            ++left;
        }
        if (failed_) return false;
    }
    std::vector<int> region, labels(size_t(grid_.cells), 0), goal;
    for (int r = top; r < grid_.rows; ++r)
        for (int c = left; c < grid_.columns; ++c) {
            const int cell = r * grid_.columns + c;
            const int label = int(region.size()) + 1;
            region.push_back(cell);
            if (cell + 1 < grid_.cells) labels[size_t(cell + 1)] = label;
            goal.push_back(cell + 1 < grid_.cells ? label : 0);
        }
    return SolveRegion(region, labels, goal);
}

}  // namespace

bool Construct(const TGrid& grid, const std::vector<std::uint8_t>& cells, TBudget* budget, TMoves& moves)
{
    TBuilder builder(grid, cells, budget);
    if (!builder.Run()) return false;
    moves.insert(moves.end(), builder.Moves().begin(), builder.Moves().end());
    return true;
}

}  // namespace solver::detail
