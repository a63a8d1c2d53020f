// A player who can solve: the first move of a shortest way home, for the soak to play towards.
#include "soak.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

using namespace testing;

namespace soak {

namespace {

class Solver {
public:
    // The tile to click, as its row and column; false when no way home was found in time
    // or the board has no moves.
    static bool FirstMove(int& row, int& column)
    {
        Solver s;
        return s.Find(row, column);
    }

private:
    bool Find(int& row, int& column)
    {
        rows_ = RowCount;
        columns_ = ColCount;
        blankValue_ = BlankValue();
        if (blankValue_ < 2 || !BoardIsPermutation()) return false;
        cells_.resize(size_t(blankValue_));
        for (int r = 1; r <= rows_; ++r)
            for (int c = 1; c <= columns_; ++c) {
                const int i = (r - 1) * columns_ + (c - 1);
                cells_[size_t(i)] = Board[r][c];
                if (Board[r][c] == blankValue_) blank_ = i;
            }
        int h = 0;
        for (int i = 0; i < blankValue_; ++i)
            if (cells_[size_t(i)] != blankValue_) h += Distance(i, cells_[size_t(i)] - 1);
        if (h == 0) return false;
        int bound = h;
        while (bound <= kMaxDepth) {
            path_.clear();
            const int next = Search(0, bound, h, -1);
            if (next == kFound) {
                row = path_.front() / columns_ + 1;
                column = path_.front() % columns_ + 1;
                return true;
            }
            if (next == INT_MAX) return false;
            bound = next;
        }
        return false;
    }

    int Distance(int a, int b) const
    {
        return std::abs(a / columns_ - b / columns_) + std::abs(a % columns_ - b % columns_);
    }

    int Search(int g, int bound, int h, int previousBlank)
    {
        if (g + h > bound) return g + h;
        if (h == 0) return kFound;
        if (++nodes_ > kMaxNodes) return INT_MAX;
        int least = INT_MAX;
        const int br = blank_ / columns_, bc = blank_ % columns_;
        const int dr[4] = {-1, 0, 1, 0}, dc[4] = {0, 1, 0, -1};
        for (int k = 0; k < 4; ++k) {
            const int nr = br + dr[k], nc = bc + dc[k];
            if (nr < 0 || nr >= rows_ || nc < 0 || nc >= columns_) continue;
            const int from = nr * columns_ + nc;
            if (from == previousBlank) continue;
            const int tile = cells_[size_t(from)];
            const int change = Distance(blank_, tile - 1) - Distance(from, tile - 1);
            const int oldBlank = blank_;
            cells_[size_t(oldBlank)] = tile;
            cells_[size_t(from)] = blankValue_;
            blank_ = from;
            path_.push_back(from);
            const int t = Search(g + 1, bound, h + change, oldBlank);
            if (t == kFound) return kFound;
            path_.pop_back();
            blank_ = oldBlank;
            cells_[size_t(from)] = tile;
            cells_[size_t(oldBlank)] = blankValue_;
            if (t == INT_MAX) return INT_MAX;
            least = std::min(least, t);
        }
        return least;
    }

    static constexpr int kFound = -1;
    static constexpr int kMaxDepth = 40;
    static constexpr long kMaxNodes = 40000;
    int rows_ = 0, columns_ = 0, blankValue_ = 0, blank_ = 0;
    long nodes_ = 0;
    std::vector<int> cells_;
    std::vector<int> path_;
};

}  // namespace

bool FirstMoveHome(int& row, int& column) { return Solver::FirstMove(row, column); }

}  // namespace soak
