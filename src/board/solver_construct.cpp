#include "solver_construct.h"

#include <algorithm>
#include <unordered_map>

namespace solver::detail {

namespace {

class TBuilder {
public:
    TBuilder(const TGrid& grid, const std::vector<std::uint8_t>& cells, TBudget* budget)
        : grid_(grid),
          cells_(cells),
          where_(size_t(grid.cells)),
          locked_(size_t(grid.cells), 0),
          budget_(budget),
          mark_(size_t(grid.cells), 0),
          came_(size_t(grid.cells), -1),
          distance_(size_t(grid.cells), -1)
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
    // Walks the blank to the nearest of the cells, over free cells and not through `avoid`.
    bool BlankTo(const std::vector<int>& targets, int avoid);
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
    // Scratch for the searches, kept from one to the next: a cell or state counts as seen
    // when its mark is the current search's number.
    unsigned search_ = 0;
    std::vector<unsigned> mark_, stateMark_;
    std::vector<int> came_, stateCame_, distance_, queue_;
};

bool TBuilder::BlankTo(const std::vector<int>& targets, int avoid)
{
    const unsigned target = ++search_, seen = ++search_;
    for (const int cell : targets) mark_[size_t(cell)] = target;
    if (mark_[size_t(Blank())] == target) return true;
    queue_.assign(1, Blank());
    mark_[size_t(Blank())] = seen;
    for (size_t head = 0; head < queue_.size(); ++head) {
        const int cell = queue_[head];
        for (int d = board::DirUp; d <= board::DirLeft; ++d) {
            const int next = grid_.next[size_t(cell)][size_t(d)];
            if (!Free(next) || next == avoid || mark_[size_t(next)] == seen) continue;
            const bool found = mark_[size_t(next)] == target;
            mark_[size_t(next)] = seen;
            came_[size_t(next)] = cell;
            if (found) {
                // The path back from the target, then the blank walks it forwards.
                std::vector<int> path;
                for (int step = next; step != Blank(); step = came_[size_t(step)]) path.push_back(step);
                for (auto step = path.rbegin(); step != path.rend(); ++step) Slide(*step);
                return true;
            }
            queue_.push_back(next);
        }
    }
    return false;
}

bool TBuilder::PlaceTile(int tile, int target)
{
    // Distances to the target over the free cells.
    std::fill(distance_.begin(), distance_.end(), -1);
    queue_.assign(1, target);
    distance_[size_t(target)] = 0;
    for (size_t head = 0; head < queue_.size(); ++head)
        for (int d = board::DirUp; d <= board::DirLeft; ++d) {
            const int next = grid_.next[size_t(queue_[head])][size_t(d)];
            if (!Free(next) || distance_[size_t(next)] >= 0) continue;
            distance_[size_t(next)] = distance_[size_t(queue_[head])] + 1;
            queue_.push_back(next);
        }
    // Far from its cell the tile walks one step at a time towards it, the blank going round
    // to the nearest cell ahead of it each time; the last steps, where walls and the solved
    // cells are close, are searched exactly.
    std::vector<int> ahead;
    while (where_[size_t(tile)] != target) {
        const int at = where_[size_t(tile)];
        if (distance_[size_t(at)] <= 2) return PlaceExactly(tile, target);
        ahead.clear();
        for (int d = board::DirUp; d <= board::DirLeft; ++d) {
            const int next = grid_.next[size_t(at)][size_t(d)];
            if (Free(next) && distance_[size_t(next)] == distance_[size_t(at)] - 1) ahead.push_back(next);
        }
        if (!BlankTo(ahead, at)) return PlaceExactly(tile, target);
        Slide(at);
    }
    return true;
}

bool TBuilder::PlaceExactly(int tile, int target)
{
    // States are (the tile's cell, the blank's cell); every other tile is free to move.
    const int n = grid_.cells;
    if (stateMark_.empty()) {
        stateMark_.assign(size_t(n) * size_t(n), 0);
        stateCame_.assign(size_t(n) * size_t(n), -1);
    }
    const unsigned seen = ++search_;
    const int start = where_[size_t(tile)] * n + Blank();
    queue_.assign(1, start);
    stateMark_[size_t(start)] = seen;
    int goal = -1;
    for (size_t head = 0; head < queue_.size() && goal < 0; ++head) {
        const int state = queue_[head];
        const int at = state / n, blank = state % n;
        for (int d = board::DirUp; d <= board::DirLeft; ++d) {
            const int next = grid_.next[size_t(blank)][size_t(d)];
            if (!Free(next)) continue;
            const int after = next == at ? blank * n + next : at * n + next;
            if (stateMark_[size_t(after)] == seen) continue;
            stateMark_[size_t(after)] = seen;
            stateCame_[size_t(after)] = state;
            if (after / n == target) {
                goal = after;
                break;
            }
            queue_.push_back(after);
        }
    }
    if (goal < 0) return false;
    std::vector<int> blankPath;
    for (int state = goal; state != start; state = stateCame_[size_t(state)]) blankPath.push_back(state % n);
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
    // nowhere to come in from. Both are brought into the box at the end of the line, its last
    // two cells and the two below each, then set in place by a search within the box, where
    // every arrangement of the two can be reached.
    const int a = cell(0, length - 2) + 1, b = cell(0, length - 1) + 1;
    if (where_[size_t(a)] != a - 1 || where_[size_t(b)] != b - 1) {
        std::vector<int> box;
        for (int i = 0; i < 3; ++i)
            for (int j = length - 2; j < length; ++j) box.push_back(cell(i, j));
        auto inBox = [&](int c) { return std::find(box.begin(), box.end(), c) != box.end(); };
        failed_ = !PlaceTile(b, a - 1);
        locked_[size_t(a - 1)] = 1;
        if (!failed_ && !inBox(where_[size_t(a)])) failed_ = !PlaceTile(a, cell(1, length - 2));
        locked_[size_t(a - 1)] = 0;
        if (failed_) return;
        locked_[size_t(where_[size_t(a)])] = locked_[size_t(where_[size_t(b)])] = 1;
        failed_ = !BlankTo(box, -1);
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
        return BlankTo({grid_.cells - 1}, -1);
    }
    // Rows above and columns left of every tile out of place, and of the blank, are done: the
    // lines are solved from there on.
    int top = grid_.rows, left = grid_.columns;
    for (int cell = 0; cell < grid_.cells; ++cell) {
        const int tile = cells_[size_t(cell)];
        if (tile == cell + 1) continue;
        top = std::min(top, grid_.Row(cell));
        left = std::min(left, grid_.Column(cell));
    }
    top = std::min(top, grid_.rows - 2);
    left = std::min(left, grid_.columns - 2);
    for (int cell = 0; cell < grid_.cells; ++cell)
        if (grid_.Row(cell) < top || grid_.Column(cell) < left) locked_[size_t(cell)] = 1;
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
