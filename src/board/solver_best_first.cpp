/*
 * Grows a tree of board positions from the start by weighted best-first search, until one is home,
 * none is left waiting or a bound is hit. Run clears the last tree, seeds the root, then pops
 * nodes and hands each to Expand, which makes the children, relinks those now reached in fewer
 * moves and queues what is new. A node is one number shared by nodes_, bytes_, index_ and queue_,
 * so nodes_ and bytes_ must grow together. The tree outlives Run, and Nearest reads it until the
 * next run.
 */
#include "solver_best_first.h"

#include <algorithm>
#include <cstring>

#include "solver_manhattan.h"

namespace solver::detail {

namespace {

// What a node takes besides its cells and lines: the node itself, its share of the index and
// of the queue (a node may wait there more than once).
constexpr std::size_t kQueuePlaces = 3;
// This comes to 32 + 8 + 24 = 64 bytes. On a 5 x 5 board the stride is 25 + 10 = 35, so 48 MB
// holds 508,400 nodes of 99 bytes, if TBestQueue::kMostNodes allows as many.
constexpr std::size_t kNodeOverhead = 32 + 2 * sizeof(std::uint32_t) + kQueuePlaces * sizeof(std::uint64_t);
constexpr std::size_t kFirstIndex = std::size_t(1) << 12;

}  // namespace

TBestFirst::TBestFirst(const TGrid& grid, const std::vector<std::uint8_t>& start)
    : grid_(grid),
      start_(start),
      cells_(grid.cells),
      lines_(grid.rows + grid.columns),
      stride_(std::size_t(cells_ + lines_)),
      mostNodes_(std::min<std::size_t>(kMemoryBytes / (stride_ + kNodeOverhead), TBestQueue::kMostNodes)),
      zobrist_(grid.cells),
      scratch_(std::size_t(grid.cells))
{
    // All the room a run may take, asked for at once: a vector that doubles copies all it
    // holds, some milliseconds at the ceiling, and pages not yet written cost nothing.
    nodes_.reserve(mostNodes_);
    bytes_.reserve(mostNodes_ * stride_);
    queue_.Reserve(kQueuePlaces * mostNodes_);
}

void TBestFirst::Queue(std::uint32_t node, int weight)
{
    const TNode& n = nodes_[node];
    // Both terms are in sixteenths, which keeps the sum whole: g = 10 and h = 20 at weight 24 give
    // 160 + 480 = 640.
    const std::uint64_t priority = std::uint64_t(kWeightUnit) * n.g + std::uint64_t(weight) * n.h;
    queue_.Push(priority, n.g, node);
}

void TBestFirst::WayTo(std::uint32_t node, TMoves& moves) const
{
    moves.clear();
    for (; nodes_[node].parent != kNoNode; node = nodes_[node].parent) moves.push_back(nodes_[node].move);
    std::reverse(moves.begin(), moves.end());
}

void TBestFirst::Nearest(TMoves& moves, std::vector<std::uint8_t>& cells) const
{
    // No nodes means no run yet, or one that returned before its root was stored; nearest_ then
    // points at nothing.
    if (nodes_.empty()) {
        moves.clear();
        cells = start_;
        return;
    }
    WayTo(nearest_, moves);
    cells.assign(CellsOf(nearest_), CellsOf(nearest_) + cells_);
}

void TBestFirst::Expand(std::uint32_t node, int weight, int limit, std::uint32_t& home)
{
    const TNode parent = nodes_[node];
    std::memcpy(scratch_.data(), CellsOf(node), std::size_t(cells_));
    const int blank = parent.blank;
    const int g = parent.g + 1;
    for (std::uint8_t d = board::DirUp; d <= board::DirLeft; ++d) {
        if (parent.parent != kNoNode && d == board::Opposite(parent.move)) continue;
        const int from = grid_.Mover(blank, d);
        if (from < 0) continue;
        ++sinceNearer_;
        if (budget_->Spend()) return;
        const int tile = scratch_[std::size_t(from)];
        const std::uint64_t key = zobrist_.Moved(parent.key, tile, from, blank);
        // The child is made in place, so each path on to the next direction must first undo both
        // writes. A return need not, as the next Expand copies the cells afresh.
        scratch_[std::size_t(blank)] = std::uint8_t(tile);
        scratch_[std::size_t(from)] = 0;
        const TManhattanConflicts::TSlide slide =
            TManhattanConflicts::Slid(grid_, scratch_.data(), LinesOf(node), tile, from, blank);
        const int lineA = slide.lineA, lineB = slide.lineB, valueA = slide.valueA, valueB = slide.valueB;
        const int manhattan = parent.manhattan + slide.manhattan, conflicts = parent.conflicts + slide.conflicts;
        const int h = manhattan + conflicts;
        if (g + h >= limit) {  // never shorter than the best way known
            scratch_[std::size_t(from)] = std::uint8_t(tile);
            scratch_[std::size_t(blank)] = 0;
            continue;
        }
        const std::size_t slot = index_.Find(key, KeyOf());
        const std::uint32_t met = index_.At(slot);
        if (met != kNoNode) {
            // Met before: only a way there in fewer moves is news.
            scratch_[std::size_t(from)] = std::uint8_t(tile);
            scratch_[std::size_t(blank)] = 0;
            TNode& known = nodes_[met];
            // Cells, lines and h depend on the position alone, so only the way there changes. An
            // expanded node must wait again, because its children's g still counts the longer way:
            // if g falls from 14 to 12, the entry queued with 14 no longer matches and Run skips
            // it.
            if (known.g <= g) continue;
            known.g = std::uint16_t(g);
            known.parent = node;
            known.move = d;
            known.queued = 0;
            Queue(met, weight);
            continue;
        }
        if (nodes_.size() >= mostNodes_) {
            full_ = true;
            return;
        }
        const std::uint32_t child = std::uint32_t(nodes_.size());
        nodes_.push_back({node, std::uint16_t(g), std::uint16_t(h), std::uint16_t(manhattan), std::uint16_t(conflicts),
                          std::uint16_t(from), d, 0, key});
        bytes_.resize(bytes_.size() + stride_);
        std::memcpy(CellsOf(child), scratch_.data(), std::size_t(cells_));
        std::memcpy(LinesOf(child), LinesOf(node), std::size_t(lines_));
        LinesOf(child)[lineA] = std::uint8_t(valueA);
        LinesOf(child)[lineB] = std::uint8_t(valueB);
        scratch_[std::size_t(from)] = std::uint8_t(tile);
        scratch_[std::size_t(blank)] = 0;
        index_.Put(slot, child, nodes_.size(), KeyOf());
        const TNode& nearest = nodes_[nearest_];
        // Only a smaller h restarts the stall count; an equal h in fewer moves takes over as
        // nearest but is no progress.
        if (h < nearest.h) sinceNearer_ = 0;
        if (h < nearest.h || (h == nearest.h && g < nearest.g)) nearest_ = child;
        // Home's priority, 16 g, is no more than the 16 (g - 1) + w of its parent when w is at
        // least 16, so queueing it would gain nothing.
        if (h == 0) {
            home = child;
            return;
        }
        Queue(child, weight);
    }
}

TSearchEnd TBestFirst::Run(int weight, int limit, TBudget& budget, TMoves& moves)
{
    budget_ = &budget;
    // Nodes are kept only while g + h is below the limit, so no g given to queue_ reaches
    // kMostMoves.
    limit = std::min(limit, TBestQueue::kMostMoves);
    nodes_.clear();
    bytes_.clear();
    queue_.Clear();
    index_.Reset(kFirstIndex);
    full_ = false;

    TNode root{kNoNode, 0, 0, 0, 0, 0, board::DirNone, 0, zobrist_.Key(start_)};
    bytes_.resize(stride_);
    std::memcpy(CellsOf(0), start_.data(), std::size_t(cells_));
    int manhattan = 0, conflicts = 0;
    root.blank = std::uint16_t(TManhattanConflicts::Measure(grid_, start_.data(), manhattan, conflicts, LinesOf(0)));
    root.manhattan = std::uint16_t(manhattan);
    root.conflicts = std::uint16_t(conflicts);
    root.h = std::uint16_t(root.manhattan + root.conflicts);
    if (root.h == 0) {
        moves.clear();
        return TSearchEnd::Found;
    }
    if (root.h >= limit) return TSearchEnd::Exhausted;
    nodes_.push_back(root);
    nearest_ = 0;
    sinceNearer_ = 0;
    index_.Put(index_.Find(root.key, KeyOf()), 0, nodes_.size(), KeyOf());
    Queue(0, weight);

    while (!queue_.Empty()) {
        std::uint32_t node;
        int g;
        queue_.Pop(node, g);
        TNode& n = nodes_[node];
        // A node reached again in fewer moves waits again; the older place is stale.
        if (n.queued == kExpanded || n.g != g) continue;
        n.queued = kExpanded;
        std::uint32_t home = kNoNode;
        Expand(node, weight, limit, home);
        if (home != kNoNode) {
            WayTo(home, moves);
            return TSearchEnd::Found;
        }
        // Expand just returns when it is cut short, so the cause is looked up here, after the test
        // for home: a way found on the last of the budget still counts.
        if (budget.Stopped() || full_ || sinceNearer_ > kStall) return TSearchEnd::Stopped;
    }
    return TSearchEnd::Exhausted;
}

}  // namespace solver::detail
