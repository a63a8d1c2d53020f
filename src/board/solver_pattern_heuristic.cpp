/*
 * Sets up, from a whole position, the running state from which a search reads its lower bound: for
 * each group its rank, Manhattan distance and value, and for each partition the sum of its groups'
 * values. Start must come before the first Move, which changes only the moved tile's groups;
 * Unmove takes moves back, last first.
 */
#include "solver_pattern_heuristic.h"

#include <algorithm>

namespace solver::detail {

// Keeps a reference to the tables, so they must outlive this object.
TPatternHeuristic::TPatternHeuristic(const TGrid& grid, const TPatternTables& tables)
    : tables_(tables), cells_(grid.cells)
{
    for (int a = 0; a < grid.cells; ++a)
        for (int b = 0; b < grid.cells; ++b) distance_[a][b] = std::uint8_t(grid.Distance(a, b));
    for (int cell = 0; cell < grid.cells && tables.mirrored; ++cell) {
        mirrorCell_[cell] = grid.Column(cell) * grid.columns + grid.Row(cell);
        // A tile is renamed by reflecting its home: on 4 x 4, tile 2 lives in cell 1, which
        // reflects to cell 4, the home of tile 5. The blank stays 0.
        mirrorTile_[cell] = cell == 0 ? 0 : mirrorCell_[cell - 1] + 1;
    }
}

int TPatternHeuristic::Start(const std::uint8_t* cells)
{
    depth_ = 0;
    int most = 0;
    for (int s = 0; s < (tables_.mirrored ? 2 : 1); ++s) {
        TSide& side = side_[s];
        for (int cell = 0; cell < cells_; ++cell)
            side.board[s ? mirrorCell_[cell] : cell] = std::uint8_t(s ? mirrorTile_[cells[cell]] : cells[cell]);
        for (size_t g = 0; g < tables_.groups.size(); ++g) {
            const TPatternGroup& group = tables_.groups[g];
            std::uint8_t where[kPatternCells];
            side.cellsOf[g] = 0;
            // Each tile of the group must be on the board, or its entry in where is read unset.
            for (int cell = 0; cell < cells_; ++cell)
                if (side.board[cell] && group.indexOf[side.board[cell]] >= 0) {
                    where[group.indexOf[side.board[cell]]] = std::uint8_t(cell);
                    side.cellsOf[g] |= 1u << cell;
                }
            side.rank[g] = PlacementRank(where, int(group.tiles.size()), cells_);
            side.manhattan[g] = 0;
            for (size_t i = 0; i < group.tiles.size(); ++i)
                side.manhattan[g] += distance_[where[i]][group.tiles[i] - 1];
            side.value[g] = group.Moves(side.rank[g], side.manhattan[g]);
        }
        std::fill(side.sum, side.sum + kMaxPartitions, 0);
        for (int tile = 1; tile < cells_; ++tile)
            for (int m = 0; m < tables_.memberCount[tile]; ++m) {
                const TPatternTables::TMember& member = tables_.member[tile][m];
                // Each group counts once in each partition: at its first tile.
                if (tables_.groups[member.group].tiles.front() != tile) continue;
                // A group shared by partitions is looked up once and added to each one's sum.
                for (int p = 0; p < tables_.partitions; ++p)
                    if (member.partitions >> p & 1) side.sum[p] += side.value[member.group];
            }
        for (int p = 0; p < tables_.partitions; ++p) most = std::max(most, side.sum[p]);
    }
    return most;
}

}  // namespace solver::detail
