#include "solver_lines.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "solver_construct.h"
#include "solver_queue.h"
#include "solver_shorten.h"

namespace solver::detail {

namespace {

// A region of at most this many cells goes home in one search.
constexpr int kFinalCells = 9;
// The positions one line's search may keep; a search that needs more tries again with more
// weight on the estimate, which finds a longer way among fewer positions.
constexpr std::size_t kMostNodes = 1 << 15;
// The weights as quarters (4 is 1, the shortest way to finish the line): twice the estimate,
// then sixteen times it, which gets there among the fewest positions. A weight of one would
// need many times the positions, and a hint's time, for a line of a board far from home.
constexpr int kWeightUnit = 4;
constexpr int kWeights[] = {8, 64};
// What each step that the other tiles are moved from their cells adds to the priority, in the
// same quarters: they are not the line's concern, but every such step is one to take back
// later, and a line put in place with the fewest of them leaves the least for the next.
constexpr int kOthersWeight = 4;
// A cycle's way home is looked for within this many moves for each step its tiles are from
// home, and at most kMostCycleMoves, among kCycleNodes positions.
constexpr int kCycleMovesEach = 6;
constexpr int kMostCycleMoves = 60;
constexpr long long kCycleNodes = 50000;
// The most cells of a knot's box: a knot that needs more is left for the lines.
constexpr int kMostKnotCells = 30;
// The most tiles one search puts in place: a line of the widest board.
constexpr int kMostGoals = board::kMaxSide;

constexpr std::uint32_t kNoNode = TNodeIndex::kNoNode;

// Makes the moves on the cells and appends them to the way.
void Make(const TGrid& grid, std::vector<std::uint8_t>& cells, const TMoves& moves, TMoves& way)
{
    int blank = int(std::find(cells.begin(), cells.end(), 0) - cells.begin());
    for (const std::uint8_t d : moves) {
        const int from = grid.Mover(blank, d);
        cells[std::size_t(blank)] = cells[std::size_t(from)];
        cells[std::size_t(from)] = 0;
        blank = from;
        way.push_back(d);
    }
}

class TLineSearch {
public:
    TLineSearch(const TGrid& grid, TBudget& budget)
        : grid_(grid),
          budget_(budget),
          zobrist_(grid.cells),
          locked_(std::size_t(grid.cells), 0),
          occupant_(std::size_t(grid.cells), 0)
    {
        // The room a search may take, at once, so that growing never copies it.
        nodes_.reserve(kMostNodes);
        places_.reserve(kMostNodes * std::size_t(kMostGoals + 1));
        boards_.reserve(kMostNodes * std::size_t(grid.cells));
        heap_.Reserve(2 * kMostNodes);
    }

    void Lock(int cell) { locked_[std::size_t(cell)] = 1; }
    // Locks every cell but these.
    void LockAllBut(const std::vector<int>& free)
    {
        std::fill(locked_.begin(), locked_.end(), 1);
        for (const int cell : free) locked_[std::size_t(cell)] = 0;
    }

    // Puts the tiles that belong in `goals` (cells) there, without moving a locked one: the
    // moves are appended and made on the cells. False when the budget ran out or no way was
    // found.
    bool Place(std::vector<std::uint8_t>& cells, const std::vector<int>& goals, TMoves& moves)
    {
        goals_ = goals;
        k_ = int(goals.size());
        isGoal_.assign(std::size_t(grid_.cells) + 1, 0);
        for (const int cell : goals) isGoal_[std::size_t(cell) + 1] = 1;
        stride_ = std::size_t(k_) + 1;
        for (const int weight : kWeights) {
            std::uint32_t found = kNoNode;
            const TEnd end = Run(cells, weight, found);
            if (end == TEnd::Stopped) return false;
            if (end == TEnd::Found) {
                TMoves way;
                for (std::uint32_t node = found; nodes_[node].parent != kNoNode; node = nodes_[node].parent)
                    way.push_back(nodes_[node].move);
                std::reverse(way.begin(), way.end());
                Make(grid_, cells, way, moves);
                return true;
            }
        }
        return false;
    }

private:
    enum class TEnd { Found, Full, Stopped, Going };
    struct TNode {
        std::uint32_t parent;
        std::uint16_t g, manhattan, h, others;
        std::uint8_t move, expanded;
        std::uint64_t key;
    };

    bool IsGoal(int tile) const { return isGoal_[std::size_t(tile)] != 0; }

    // The search's position is where each goal tile and the blank are: the fingerprint of a
    // board whose tiles are the goals' numbers from 1 and the blank the number after them.
    std::uint64_t Word(int goal, int cell) const { return zobrist_.Word(cell, goal + 1); }
    // The goals' cells, then the blank's.
    std::uint8_t* At(std::uint32_t node) { return &places_[std::size_t(node) * stride_]; }

    // The estimate: the goals' distances from their cells, and the steps the blank needs to
    // reach the nearest goal still out of place (a goal moves only with the blank beside it).
    int Estimate(const std::uint8_t* at, int manhattan) const
    {
        if (manhattan == 0) return 0;
        const int blank = at[k_];
        int nearest = INT_MAX;
        for (int i = 0; i < k_; ++i)
            if (at[i] != goals_[std::size_t(i)]) nearest = std::min(nearest, grid_.Distance(blank, at[i]));
        return manhattan + nearest - 1;
    }

    auto KeyOf() const
    {
        return [this](std::uint32_t node) { return nodes_[node].key; };
    }

    void Queue(std::uint32_t node, int weight)
    {
        const TNode& n = nodes_[node];
        const std::uint64_t priority =
            std::uint64_t(kWeightUnit) * n.g + std::uint64_t(weight) * n.h + std::uint64_t(kOthersWeight) * n.others;
        heap_.Push(priority, n.g, node);
    }

    TEnd Run(const std::vector<std::uint8_t>& cells, int weight, std::uint32_t& found)
    {
        nodes_.clear();
        places_.assign(stride_, 0);
        boards_.assign(cells.begin(), cells.end());
        heap_.Clear();
        index_.Reset(std::size_t(1) << 12);
        TNode root{kNoNode, 0, 0, 0, 0, board::DirNone, 0, 0};
        std::uint8_t* at = At(0);
        for (int cell = 0; cell < grid_.cells; ++cell) {
            const int tile = cells[std::size_t(cell)];
            if (tile == 0) at[k_] = std::uint8_t(cell);
            for (int i = 0; i < k_; ++i)
                if (tile == goals_[std::size_t(i)] + 1) at[i] = std::uint8_t(cell);
        }
        for (int i = 0; i <= k_; ++i) root.key ^= Word(i, at[i]);
        for (int i = 0; i < k_; ++i)
            root.manhattan = std::uint16_t(root.manhattan + grid_.Distance(at[i], goals_[std::size_t(i)]));
        root.h = std::uint16_t(Estimate(at, root.manhattan));
        for (int cell = 0; cell < grid_.cells; ++cell) {
            const int tile = cells[std::size_t(cell)];
            if (tile && !IsGoal(tile)) root.others = std::uint16_t(root.others + grid_.Distance(cell, tile - 1));
        }
        nodes_.push_back(root);
        if (root.manhattan == 0) {
            found = 0;
            return TEnd::Found;
        }
        index_.Put(index_.Find(root.key, KeyOf()), 0, nodes_.size(), KeyOf());
        Queue(0, weight);
        while (!heap_.Empty()) {
            std::uint32_t node;
            int g;
            heap_.Pop(node, g);
            if (nodes_[node].expanded || nodes_[node].g != g) continue;
            nodes_[node].expanded = 1;
            const TEnd end = Expand(node, weight, found);
            if (end != TEnd::Going) return end;
        }
        return TEnd::Full;  // nothing left to try: only a heavier search may still get there
    }

    // Makes the children of the node: Found with `found` set at a child with every goal in
    // place, Stopped when the budget ran out, Full when the positions are used up, else Going.
    TEnd Expand(std::uint32_t node, int weight, std::uint32_t& found)
    {
        const TNode parent = nodes_[node];
        static_assert(kMostKnotCells <= kMostGoals, "a knot's box is searched in the same place");
        std::uint8_t at[kMostGoals + 1];
        std::memcpy(at, At(node), stride_);
        const int blank = at[k_];
        for (int i = 0; i < k_; ++i) occupant_[at[i]] = std::uint8_t(i + 1);
        TEnd end = TEnd::Going;
        for (std::uint8_t d = board::DirUp; d <= board::DirLeft && end == TEnd::Going; ++d) {
            if (parent.parent != kNoNode && d == board::Opposite(parent.move)) continue;
            const int from = grid_.Mover(blank, d);
            if (from < 0 || locked_[std::size_t(from)]) continue;
            if (budget_.Spend()) {
                end = TEnd::Stopped;
                break;
            }
            const int goal = occupant_[std::size_t(from)] - 1;
            std::uint64_t key = parent.key ^ Word(k_, blank) ^ Word(k_, from);
            int manhattan = parent.manhattan;
            int others = parent.others;
            const int tile = boards_[std::size_t(node) * std::size_t(grid_.cells) + std::size_t(from)];
            if (goal < 0) others += grid_.Distance(blank, tile - 1) - grid_.Distance(from, tile - 1);
            if (goal >= 0) {
                key ^= Word(goal, from) ^ Word(goal, blank);
                const int home = goals_[std::size_t(goal)];
                manhattan += grid_.Distance(blank, home) - grid_.Distance(from, home);
            }
            const int g = parent.g + 1;
            const std::size_t slot = index_.Find(key, KeyOf());
            const std::uint32_t met = index_.At(slot);
            if (met != kNoNode) {
                TNode& known = nodes_[met];
                if (known.expanded || known.g <= g) continue;
                known.g = std::uint16_t(g);
                known.parent = node;
                known.move = d;
                Queue(met, weight);
                continue;
            }
            if (nodes_.size() >= kMostNodes || g >= TBestQueue::kMostMoves) {
                end = TEnd::Full;
                break;
            }
            const std::uint32_t child = std::uint32_t(nodes_.size());
            places_.resize(places_.size() + stride_);
            std::uint8_t* to = At(child);
            std::memcpy(to, at, stride_);
            if (goal >= 0) to[goal] = std::uint8_t(blank);
            to[k_] = std::uint8_t(from);
            nodes_.push_back({node, std::uint16_t(g), std::uint16_t(manhattan), std::uint16_t(Estimate(to, manhattan)),
                              std::uint16_t(others), d, 0, key});
            const std::size_t n = std::size_t(grid_.cells);
            boards_.resize(boards_.size() + n);
            std::memcpy(&boards_[std::size_t(child) * n], &boards_[std::size_t(node) * n], n);
            boards_[std::size_t(child) * n + std::size_t(blank)] = std::uint8_t(tile);
            boards_[std::size_t(child) * n + std::size_t(from)] = 0;
            index_.Put(slot, child, nodes_.size(), KeyOf());
            if (manhattan == 0) {
                found = child;
                end = TEnd::Found;
                break;
            }
            Queue(child, weight);
        }
        for (int i = 0; i < k_; ++i) occupant_[at[i]] = 0;
        return end;
    }

    const TGrid& grid_;
    TBudget& budget_;
    const TZobrist zobrist_;
    std::vector<std::uint8_t> locked_, occupant_;
    std::vector<int> goals_;
    int k_ = 0;
    std::size_t stride_ = 1;
    std::vector<TNode> nodes_;
    std::vector<std::uint8_t> places_;
    std::vector<std::uint8_t> boards_;  // each node's cells
    std::vector<std::uint8_t> isGoal_;
    TNodeIndex index_;
    TBestQueue heap_;
};

// The way the blank walks from its cell to the nearest cell beside one of the marked cells,
// never over a marked one nor one to avoid; false when there is none.
bool WalkBeside(const TGrid& grid, int blank, const std::vector<std::uint8_t>& marked,
                const std::vector<std::uint8_t>& avoid, TMoves& walk)
{
    std::vector<int> came(std::size_t(grid.cells), -1);
    std::vector<int> queue{blank};
    came[std::size_t(blank)] = blank;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int cell = queue[head];
        bool beside = false;
        for (std::uint8_t d = board::DirUp; d <= board::DirLeft; ++d) {
            const int next = grid.next[std::size_t(cell)][d];
            if (next >= 0 && marked[std::size_t(next)]) beside = true;
        }
        if (beside) {
            walk.clear();
            for (int at = cell; at != blank; at = came[std::size_t(at)])
                walk.push_back(grid.DirectionOf(at, came[std::size_t(at)]));
            std::reverse(walk.begin(), walk.end());
            return true;
        }
        for (std::uint8_t d = board::DirUp; d <= board::DirLeft; ++d) {
            const int next = grid.next[std::size_t(cell)][d];
            if (next < 0 || marked[std::size_t(next)] || avoid[std::size_t(next)] || came[std::size_t(next)] >= 0)
                continue;
            came[std::size_t(next)] = cell;
            queue.push_back(next);
        }
    }
    return false;
}

// Puts right, one at a time from the nearest to the blank, the cycles of tiles out of place
// that do not hold the blank: tiles each standing in the next one's cell, two swapped, three
// turned. The blank walks beside the cycle around the others, and the shortest way to the same
// position with the cycle's tiles home is searched for: every other tile, the ones the blank
// pushed aside too, ends where it was. From there the blank goes on to the next cycle; at the
// end it walks back every way it came, the last first, which puts the pushed tiles back.
void PutCyclesRight(const TGrid& grid, std::vector<std::uint8_t>& cells, TBudget& budget, TMoves& way)
{
    const int n = grid.cells;
    auto home = [n](int tile) { return tile == 0 ? n - 1 : tile - 1; };
    TWayBetween search(grid, budget);
    std::vector<std::uint8_t> skipped(std::size_t(n), 0);
    std::vector<TMoves> walks;
    auto walkBack = [&]() {
        TMoves back;
        for (auto walk = walks.rbegin(); walk != walks.rend(); ++walk)
            for (auto d = walk->rbegin(); d != walk->rend(); ++d) back.push_back(board::Opposite(*d));
        Make(grid, cells, back, way);
    };
    for (;;) {
        if (budget.Stopped()) return walkBack();
        const int blank = int(std::find(cells.begin(), cells.end(), 0) - cells.begin());
        std::vector<std::uint8_t> seen(std::size_t(n), 0), avoid(std::size_t(n), 0);
        std::vector<int> nearest;
        int nearestDistance = INT_MAX;
        for (int start = 0; start < n; ++start) {
            if (seen[std::size_t(start)] || cells[std::size_t(start)] == start + 1) continue;
            std::vector<int> cycle;
            bool holdsBlank = false;
            int distance = INT_MAX;
            for (int cell = start; !seen[std::size_t(cell)]; cell = home(cells[std::size_t(cell)])) {
                seen[std::size_t(cell)] = 1;
                cycle.push_back(cell);
                holdsBlank = holdsBlank || cells[std::size_t(cell)] == 0;
                distance = std::min(distance, grid.Distance(cell, blank));
            }
            if (holdsBlank) continue;
            for (const int cell : cycle) avoid[std::size_t(cell)] = 1;
            // An even number of tiles in a cycle is an odd number of exchanges, and a way that
            // brings the blank back where it was is an even number of moves: such a cycle can
            // only go home with the blank's own, which the lines put right.
            if (cycle.size() % 2 == 0) continue;
            if (skipped[std::size_t(start)] || distance >= nearestDistance) continue;
            nearest.swap(cycle);
            nearestDistance = distance;
        }
        if (nearest.empty()) return walkBack();
        std::vector<std::uint8_t> marked(std::size_t(n), 0);
        int estimate = 0;
        for (const int cell : nearest) {
            marked[std::size_t(cell)] = 1;
            estimate += grid.Distance(cell, home(cells[std::size_t(cell)]));
        }
        TMoves walk, fix;
        std::vector<std::uint8_t> trial = cells, target;
        TMoves made;
        bool done = WalkBeside(grid, blank, marked, avoid, walk) ||
                    WalkBeside(grid, blank, marked, std::vector<std::uint8_t>(std::size_t(n), 0), walk);
        if (done) {
            Make(grid, trial, walk, made);
            target = trial;
            for (const int cell : nearest)
                target[std::size_t(home(trial[std::size_t(cell)]))] = trial[std::size_t(cell)];
            done = search.Find(trial.data(), target.data(), std::min(kMostCycleMoves, kCycleMovesEach * estimate + 2),
                               kCycleNodes, fix);
        }
        if (!done) {
            if (budget.Stopped()) return walkBack();
            for (const int cell : nearest) skipped[std::size_t(cell)] = 1;
            continue;
        }
        Make(grid, trial, fix, made);
        cells.swap(trial);
        way.insert(way.end(), made.begin(), made.end());
        walks.push_back(walk);
    }
}

// Whether the tiles in the cells, which all belong in them, stand an odd number of exchanges
// from home.
bool OddArrangement(const TGrid& grid, const std::vector<std::uint8_t>& cells, const std::vector<int>& box)
{
    std::vector<std::uint8_t> seen(std::size_t(grid.cells), 0);
    int exchanges = 0;
    for (const int start : box)
        for (int cell = start; !seen[std::size_t(cell)]; cell = cells[std::size_t(cell)] - 1) {
            seen[std::size_t(cell)] = 1;
            if (cell != start) ++exchanges;
        }
    return exchanges % 2 != 0;
}

// Puts right, one at a time, the knots of tiles out of place that lie away from the blank:
// the blank walks to the knot's box, the box goes home by a search that moves nothing else,
// and the blank walks back the way it came, which puts the tiles it pushed aside back too.
// A knot whose box would hold the blank, the blank's cell at home, or a tile that belongs
// outside it, is left for the lines.
void PutKnotsRight(const TGrid& grid, std::vector<std::uint8_t>& cells, TLineSearch& search, TBudget& budget,
                   TMoves& way)
{
    const int n = grid.cells;
    std::vector<std::uint8_t> skipped(std::size_t(n), 0);
    for (;;) {
        if (budget.Stopped()) return;
        const int blank = int(std::find(cells.begin(), cells.end(), 0) - cells.begin());
        // The knot nearest the blank: the cells out of place joined to it (diagonals too),
        // and the cells their tiles belong in.
        std::vector<int> knot;
        int best = INT_MAX, seed = -1;
        for (int cell = 0; cell < n; ++cell) {
            const int tile = cells[std::size_t(cell)];
            if (tile == 0 || tile == cell + 1 || skipped[std::size_t(cell)]) continue;
            const int distance = grid.Distance(cell, blank);
            if (distance < best) best = distance, seed = cell;
        }
        if (seed < 0) return;
        std::vector<std::uint8_t> inKnot(std::size_t(n), 0);
        knot.push_back(seed);
        inKnot[std::size_t(seed)] = 1;
        for (std::size_t i = 0; i < knot.size(); ++i) {
            const int cell = knot[i];
            std::vector<int> near;
            const int tile = cells[std::size_t(cell)];
            if (tile != 0 && tile != cell + 1) near.push_back(tile - 1);
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int r = grid.Row(cell) + dr, c = grid.Column(cell) + dc;
                    if (r >= 0 && r < grid.rows && c >= 0 && c < grid.columns) near.push_back(r * grid.columns + c);
                }
            for (const int other : near) {
                const int t = cells[std::size_t(other)];
                if (inKnot[std::size_t(other)] || t == 0 || (t == other + 1 && other != tile - 1)) continue;
                inKnot[std::size_t(other)] = 1;
                knot.push_back(other);
            }
        }
        int top = grid.rows, left = grid.columns, bottom = -1, right = -1;
        for (const int cell : knot) {
            top = std::min(top, grid.Row(cell) - 1);
            left = std::min(left, grid.Column(cell) - 1);
            bottom = std::max(bottom, grid.Row(cell) + 1);
            right = std::max(right, grid.Column(cell) + 1);
        }
        top = std::max(top, 0), left = std::max(left, 0);
        bottom = std::min(bottom, grid.rows - 1), right = std::min(right, grid.columns - 1);
        std::vector<int> box;
        bool fits = (bottom - top + 1) * (right - left + 1) <= kMostKnotCells;
        for (int r = top; r <= bottom && fits; ++r)
            for (int c = left; c <= right && fits; ++c) {
                const int cell = r * grid.columns + c, tile = cells[std::size_t(cell)];
                const int home = tile - 1;
                // Every tile in the box belongs in it, and the blank and its home are outside.
                fits = tile != 0 && cell != n - 1 && grid.Row(home) >= top && grid.Row(home) <= bottom &&
                       grid.Column(home) >= left && grid.Column(home) <= right;
                box.push_back(cell);
            }
        TMoves walk;
        std::vector<std::uint8_t> inBox(std::size_t(n), 0);
        for (const int cell : box) inBox[std::size_t(cell)] = 1;
        // A box whose tiles stand an odd number of exchanges from home cannot go home with the
        // blank back where it came in.
        fits = fits && !OddArrangement(grid, cells, box);
        if (!fits || !WalkBeside(grid, blank, inBox, std::vector<std::uint8_t>(std::size_t(n), 0), walk)) {
            for (const int cell : knot) skipped[std::size_t(cell)] = 1;
            continue;
        }
        std::vector<std::uint8_t> trial = cells;
        TMoves made;
        Make(grid, trial, walk, made);
        std::vector<int> room = box;
        room.push_back(int(std::find(trial.begin(), trial.end(), 0) - trial.begin()));
        search.LockAllBut(room);
        if (!search.Place(trial, box, made)) {
            if (budget.Stopped()) return;
            for (const int cell : knot) skipped[std::size_t(cell)] = 1;
            continue;
        }
        TMoves back;
        for (auto d = walk.rbegin(); d != walk.rend(); ++d) back.push_back(board::Opposite(*d));
        Make(grid, trial, back, made);
        cells.swap(trial);
        way.insert(way.end(), made.begin(), made.end());
    }
}

}  // namespace

bool SolveByLines(const TGrid& grid, const std::vector<std::uint8_t>& start, TBudget& budget, TMoves& moves)
{
    std::vector<std::uint8_t> cells = start;
    TMoves way;
    // Where a search runs out of time or positions, the line-by-line way goes on from there.
    auto finish = [&]() {
        if (!Construct(grid, cells, nullptr, way)) return false;
        moves.insert(moves.end(), way.begin(), way.end());
        return true;
    };
    if (grid.columns < 2 || grid.rows < 2) return finish();
    PutCyclesRight(grid, cells, budget, way);
    {
        TLineSearch knots(grid, budget);
        PutKnotsRight(grid, cells, knots, budget, way);
    }
    // Rows above and columns left of every tile out of place, and of the blank, are done.
    int top = grid.rows - 2, left = grid.columns - 2;
    for (int cell = 0; cell < grid.cells; ++cell)
        if (cells[std::size_t(cell)] != cell + 1) {
            top = std::min(top, grid.Row(cell));
            left = std::min(left, grid.Column(cell));
        }
    TLineSearch search(grid, budget);
    for (int cell = 0; cell < grid.cells; ++cell)
        if (grid.Row(cell) < top || grid.Column(cell) < left) search.Lock(cell);
    for (;;) {
        const int rows = grid.rows - top, columns = grid.columns - left;
        if (rows * columns <= kFinalCells) break;
        // The longer side shrinks first, so that what is left stays near square.
        std::vector<int> line;
        if (rows >= columns) {
            for (int c = left; c < grid.columns; ++c) line.push_back(top * grid.columns + c);
            ++top;
        } else {
            for (int r = top; r < grid.rows; ++r) line.push_back(r * grid.columns + left);
            ++left;
        }
        if (!search.Place(cells, line, way)) return finish();
        for (const int cell : line) search.Lock(cell);
    }
    std::vector<int> rest;
    for (int r = top; r < grid.rows; ++r)
        for (int c = left; c < grid.columns; ++c)
            if (r * grid.columns + c + 1 < grid.cells) rest.push_back(r * grid.columns + c);
    if (!search.Place(cells, rest, way)) return finish();
    moves.insert(moves.end(), way.begin(), way.end());
    return true;
}

}  // namespace solver::detail
