// A long random session with the running game. A seeded player clicks anywhere on the
// window, presses the arrow keys and every menu shortcut, changes pictures and tile sizes
// and answers every dialog; much of it arrives while a tile slides, the board shuffles or
// a board is being built, from a timer that fires inside the game's own message
// processing, exactly where a player's input would be handled. After every input, back at
// the top, the board must still be a solvable permutation that the tiles show faithfully.
//
// JOGAK_SOAK_SEED fixes the seed (otherwise it comes from the clock), JOGAK_SOAK_INPUTS
// sets the number of inputs (10000), JOGAK_SOAK_VERBOSE=1 prints every input as it is made.
#include "application.h"
#include "game_fixture.h"
#include "conversion.h"
#include "sysutils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace testing;

namespace {

// Used when JOGAK_SOAK_INPUTS is missing, is not a number, or is zero or negative. Nested inputs
// count towards the total as well, and the total is compared only between two top-level inputs, so
// a run may end a little above it.
constexpr int kDefaultInputs = 10000;
// One input, with everything nested inside it, may take this long before the run is
// declared hung.
constexpr int kInputLimitMs = 20000;
// A dialog that nobody answered for this long is a dialog left open.
constexpr int kDialogLimitMs = 3000;
// More passes of the message loop than this in a row, inside an input, with the board idle
// and no dialog open, are a handler processing messages unguarded.
constexpr int kIdlePasses = 6;

// Scrambles a seed. Adding a constant, xoring a value with its own right shift and multiplying by
// an odd number can each be undone, so two different arguments never give the same result, while
// neighbours such as 1 and 2 land far apart. Run uses it to derive an unrelated generator seed for
// each top-level input.
quint64 Mix(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// ---------------------------------------------------------------- the record of inputs

// The last inputs and answers, readable from the watchdog's thread.
class InputLog {
public:
    explicit InputLog(bool verbose) : verbose_(verbose) {}

    // The text is converted and printed before the lock is taken, so the watchdog's thread waits
    // for no more than the change to the deque. Once a 61st line is added the oldest drops out,
    // which keeps the memory bounded however long the session is.
    void Add(const QString& line)
    {
        std::string text = line.toStdString();
        if (verbose_) std::fprintf(stderr, "%s\n", text.c_str());
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(std::move(text));
        while (lines_.size() > kKept) lines_.pop_front();
    }

    // Builds the copy under the lock, oldest line first, because the main thread may be adding a
    // line while the watchdog's thread writes its report.
    std::string Last() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string out;
        for (const std::string& line : lines_) out += "    " + line + "\n";
        return out;
    }

private:
    static constexpr size_t kKept = 60;
    // Constant after construction, so Add can read it outside the lock.
    const bool verbose_;
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
};

// Ends the run with the report when one input takes too long: the game hangs, or a loop
// of it never ends. It runs on a thread of its own, as the main one may be stuck.
class Watchdog {
public:
    // The report function is called on the watchdog's thread while the main thread may be
    // anywhere, so it may read only constants, atomics and data behind a lock of its own.
    // Soak::Report is written to that rule.
    Watchdog(int limitMs, std::function<std::string()> report)
        : limitMs_(limitMs), report_(std::move(report)), thread_([this] { Watch(); })
    {
    }
    // Raises stop_ under the mutex, so the watching thread cannot test the flag and then fall
    // asleep past the notification. The join must end before the members go, because the thread
    // uses them until it returns.
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // Begin and End bracket one top-level input. The value -1 means that nothing is being timed,
    // so the time spent between inputs, for instance on opening a new window, never counts as a
    // hang.
    void Begin() { started_.store(Now()); }
    void End() { started_.store(-1); }

private:
    // The steady clock is used because a change of the system's wall clock must not make an input
    // look longer or shorter than it was.
    static long long Now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void Watch()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            // The wait gives up the mutex, so the destructor can get in. A wake-up without cause
            // does no harm, as the loop looks at stop_ and the start time afresh on each pass.
            wake_.wait_for(lock, std::chrono::milliseconds(100));
            // Read once into a local: End may store -1 between the two tests below, and
            // subtracting that would look like an enormous delay. With a limit of 20000, an input
            // begun at 5000 ms is reported at the first check made after 25000 ms.
            const long long started = started_.load();
            if (started >= 0 && Now() - started > limitMs_) {
                const std::string report = report_();
                std::fprintf(stderr, "%s", report.c_str());
                std::fflush(stderr);
                // Leaves without running destructors or exit handlers, since those could wait for
                // the main thread that is stuck. Stream buffers are not guaranteed to be flushed
                // on this way out, hence the explicit flush before it. Exit status 3 sets a hang
                // apart from an ordinary test failure.
                std::_Exit(3);
            }
        }
    }

    const int limitMs_;
    const std::function<std::string()> report_;
    std::atomic<long long> started_{-1};
    std::mutex mutex_;
    std::condition_variable wake_;
    // Guarded by mutex_.
    bool stop_ = false;
    std::thread thread_;  // last: it starts watching once everything above exists
};

// ---------------------------------------------------------------- the shuffle's draws

// The shuffle draws from the session's seed, so a seed replays the same shuffles.
class SeededShuffle : public TShuffleRandom {
public:
    explicit SeededShuffle(std::function<std::uint32_t()> next) : next_(std::move(next)) {}
    // Each call takes one number from the session's generator and so moves it on. The inputs drawn
    // after a shuffle therefore depend on its having been seeded, which replays the same way as
    // long as the shuffle comes at the same point among the draws.
    void Seed() override { engine_.seed(next_()); }

private:
    std::function<std::uint32_t()> next_;
};

// ---------------------------------------------------------------- a player who can solve

// The first move of a shortest way home, by iterative deepening over the board as it is,
// within a few tens of thousands of positions.
class Solver {
public:
    // The tile to click, as its row and column; false when no way home was found in time
    // or the board has no moves.
    static bool FirstMove(int& row, int& column)
    {
        // A new object for each call, so the node count, the path and the blank's position start
        // clean.
        Solver s;
        return s.Find(row, column);
    }

private:
    // Copies the board into a flat row-major array with indices from 0, in which tile n belongs at
    // index n - 1, and searches that copy. The game's own board is only read.
    bool Find(int& row, int& column)
    {
        rows_ = RowCount;
        columns_ = ColCount;
        blankValue_ = BlankValue();
        // A board of fewer than two cells has no move. The permutation test comes before the copy
        // because everything after it relies on it: each value is used as an index once 1 is taken
        // off, and the blank must turn up exactly once.
        if (blankValue_ < 2 || !BoardIsPermutation()) return false;
        cells_.resize(size_t(blankValue_));
        for (int r = 1; r <= rows_; ++r)
            for (int c = 1; c <= columns_; ++c) {
                // On a board of 4 columns, row 2 and column 3 give index 1 * 4 + 2 = 6.
                const int i = (r - 1) * columns_ + (c - 1);
                cells_[size_t(i)] = Board[r][c];
                if (Board[r][c] == blankValue_) blank_ = i;
            }
        int h = 0;
        // The estimate of the moves left is the sum of each tile's row and column distance from
        // home. One move shifts one tile by one cell, so the sum is never more than the true
        // number. The blank is left out: counting it could push the estimate above the truth, and
        // the first way found might not be a shortest one.
        for (int i = 0; i < blankValue_; ++i)
            if (cells_[size_t(i)] != blankValue_) h += Distance(i, cells_[size_t(i)] - 1);
        // The board is already solved, so there is no first move to offer and the caller picks
        // another tile.
        if (h == 0) return false;
        int bound = h;
        // Each round allows paths up to bound and reports the smallest total that went over it,
        // which becomes the next bound. A move adds 1 to the length and changes the estimate by 1
        // either way, so the total stays or grows by 2: a start at 10 tries 10, then 12, then 14.
        // The node count is not reset between rounds, so kMaxNodes limits them all together.
        while (bound <= kMaxDepth) {
            path_.clear();
            const int next = Search(0, bound, h, -1);
            if (next == kFound) {
                // The path holds the cells the blank moves into, and the first of them is where
                // the tile to click lies now. Index 6 on 4 columns turns back into row 2, column
                // 3.
                row = path_.front() / columns_ + 1;
                column = path_.front() % columns_ + 1;
                return true;
            }
            if (next == INT_MAX) return false;
            bound = next;
        }
        return false;
    }

    // The distance between two flat indices, in rows plus columns. It needs columns_ to be set and
    // at least 1.
    int Distance(int a, int b) const { return std::abs(a / columns_ - b / columns_) + std::abs(a % columns_ - b % columns_); }

    // Depth-first step of the search: g moves made, h estimated to remain. It returns kFound, the
    // smallest total above the bound, or INT_MAX when it gives up. Moves are made in place on
    // cells_ and blank_ and taken back on the way out, except after success, when path_ is left
    // standing for Find to read.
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
            // Moving the blank straight back would undo the last move and can never be part of a
            // shortest way. At the root previousBlank is -1, which matches no cell.
            if (from == previousBlank) continue;
            const int tile = cells_[size_t(from)];
            // Only the moved tile's distance changes, so the estimate is updated rather than
            // summed again. A tile one cell from its home that slides into it gives 0 - 1 = -1.
            const int change = Distance(blank_, tile - 1) - Distance(from, tile - 1);
            const int oldBlank = blank_;
            cells_[size_t(oldBlank)] = tile;
            cells_[size_t(from)] = blankValue_;
            blank_ = from;
            path_.push_back(from);
            const int t = Search(g + 1, bound, h + change, oldBlank);
            // Returns before the undo below, which keeps the complete path.
            if (t == kFound) return kFound;
            path_.pop_back();
            blank_ = oldBlank;
            cells_[size_t(from)] = tile;
            cells_[size_t(oldBlank)] = blankValue_;
            // When the node budget is spent this value passes up through each level, and each
            // level takes its own move back first, so cells_ is whole again at the top.
            if (t == INT_MAX) return INT_MAX;
            least = std::min(least, t);
        }
        return least;
    }

    static constexpr int kFound = -1;
    // Ways home longer than this are not looked for. The caller then clicks a tile next to the
    // blank instead, so a well shuffled board is first stirred at random and solved once it comes
    // near enough.
    static constexpr int kMaxDepth = 40;
    static constexpr long kMaxNodes = 40000;
    int rows_ = 0, columns_ = 0, blankValue_ = 0, blank_ = 0;
    long nodes_ = 0;
    std::vector<int> cells_;
    std::vector<int> path_;
};

// ---------------------------------------------------------------- the session

struct PictureFile {
    QString label;
    QString path;  // empty: the dialog is cancelled
    bool bitmap;   // decodes as a bitmap of width x height
    // Both 0 for an entry that does not decode. They are read only after bitmap has been tested.
    int width, height;
};

// What the player can observe of the game, to compare before and after an input.
struct Snapshot {
    int tileSize = 0, rows = 0, columns = 0;
    // Row by row, so the cell at row r and column c is at (r - 1) * columns + c - 1. ExpectArrow
    // swaps entries by that formula.
    std::vector<int> board;
    std::vector<char> visible;  // the board's tiles
    bool wholePicture = false, sizePanel = false, terminated = false;
    // A running total, so a check compares the difference between two snapshots and not the number
    // itself.
    int beeps = 0;

    // Leaves out visibility, the menu tick, the panel and the beeps, because a command can change
    // those and still have to leave the board alone: a tile size that is refused, for example,
    // hides the tiles. A check that cares about them compares them separately.
    bool SameBoard(const Snapshot& o) const
    {
        return tileSize == o.tileSize && rows == o.rows && columns == o.columns && board == o.board;
    }
};

Snapshot Take()
{
    Snapshot s;
    s.tileSize = TileSize;
    s.rows = RowCount;
    s.columns = ColCount;
    for (int r = 1; r <= GridRows(); ++r)
        for (int c = 1; c <= GridColumns(); ++c) {
            s.board.push_back(Board[r][c]);
            s.visible.push_back(TileGrid[r][c]->Visible());
        }
    s.wholePicture = Form1->N2->Checked();
    s.sizePanel = Form1->Panel2->Visible();
    s.terminated = tk::Application->Terminated();
    s.beeps = tk::BeepCount();
    return s;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when an activity is added. A value outside the list gives an empty name.
QString ActivityName(TActivity activity)
{
    switch (activity) {
    case TActivity::Idle: return QStringLiteral("idle");
    case TActivity::PlayerSlide: return QStringLiteral("slide");
    case TActivity::Shuffling: return QStringLiteral("shuffle");
    case TActivity::Building: return QStringLiteral("build");
    }
    return QString();
}

// The pointer must not be null. The completion dialog is known by its object name rather than its
// class, and anything unknown is described by class and title so that a report can still identify
// it.
QString DialogName(const QWidget* modal)
{
    if (qobject_cast<const QFileDialog*>(modal)) return QStringLiteral("file dialog");
    if (qobject_cast<const QMessageBox*>(modal)) return QStringLiteral("error box");
    if (modal->objectName() == QLatin1String("ConfirmDialog")) return QStringLiteral("completion dialog");
    return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle());
}

// Compares cell by cell and stops at the first difference. A grid without cells counts as home.
bool IsHome()
{
    for (int r = 1; r <= GridRows(); ++r)
        for (int c = 1; c <= GridColumns(); ++c)
            if (Board[r][c] != HomeNumber(r, c)) return false;
    return true;
}

class Soak {
public:
    // The watchdog's thread starts during this initialisation. Members are built in the order they
    // are declared, so the log and the counters that Report reads already exist by then. The 20 s
    // in the message is written out by hand and belongs with kInputLimitMs.
    Soak(quint64 seed, int inputs, bool verbose, const QString& folder)
        : seed_(seed),
          target_(inputs),
          log_(verbose),
          watchdog_(kInputLimitMs, [this] { return Report("an input took longer than 20 s: the game hangs").toStdString(); }),
          shuffle_([this] { return std::uint32_t(rng_()); })
    {
        MakePictures(folder);
        nest_.setSingleShot(false);
        QObject::connect(&nest_, &QTimer::timeout, [this] { OnNestTimer(); });
    }

    // Runs the whole session; the report of the first failure, or nothing.
    QString Run()
    {
        QElapsedTimer clock;
        clock.start();
        // From here on the game's shuffle holds a pointer to a member of this object, so it is
        // taken back below before Run returns.
        SetShuffleRandom(&shuffle_);
        rng_.seed(Mix(seed_));
        Fresh();
        while (done_ < target_ && failure_.isEmpty()) {
            // The generator is seeded afresh for each top-level input from the session's seed and
            // the input's index. How many nested inputs fit into a slide depends on timing, and
            // each one uses up draws; without this step one extra nested input would change every
            // later choice, and a replay would drift away.
            rng_.seed(Mix(seed_ ^ Mix(quint64(topIndex_.load()) + 1)));
            ++topIndex_;
            if (Chance(0.04)) {
                // Repeated entries weigh the draw: no delay and 200 us come up two times in five
                // each, 500 us once in five. The period is kept in period_ so that a fresh window
                // starts with the same one.
                period_ = Pick(std::vector<int>{0, 0, 200, 200, 500});
                tk::SetAnimationStepPeriod(std::chrono::microseconds(period_.load()));
                Note(QStringLiteral("animation step period %1 us").arg(period_.load()));
            }
            watchdog_.Begin();
            TopInput();
            watchdog_.End();
            // Ending the game is a normal outcome, so the session goes on in a new window. After a
            // failure the loop simply ends, and the game is closed below.
            if (failure_.isEmpty() && tk::Application->Terminated()) {
                EndGame();
                Fresh();
            }
        }
        const double seconds = clock.elapsed() / 1000.0;
        SetShuffleRandom(nullptr);
        EndGame();
        PrintSummary(seconds);
        return failure_;
    }

private:
    // ------------------------------------------------------------ randomness

    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    template <class T>
    T Pick(const std::vector<T>& from)
    {
        // The list must not be empty, as the range would then run from 0 to -1. Listing a value
        // twice doubles its chance.
        return from[size_t(Uniform(0, int(from.size()) - 1))];
    }
    // Index into weights, drawn in proportion to them.
    int Weighted(const std::vector<int>& weights)
    {
        int total = 0;
        for (int w : weights) total += w;
        // With weights 40, 16 and 4 the draw is from 0 to 59. A draw of 45 is not below 40, leaves
        // 5, and 5 is below 16, so index 1 is chosen. A weight of 0 is never chosen, which is how
        // callers switch an input off; at least one weight must be positive.
        int x = Uniform(0, total - 1);
        for (size_t i = 0; i < weights.size(); ++i) {
            if (x < weights[i]) return int(i);
            x -= weights[i];
        }
        return int(weights.size()) - 1;
    }

    // ------------------------------------------------------------ fixtures

    void MakePictures(const QString& folder)
    {
        // Which of these are accepted depends on the tile size at the moment of choosing, so the
        // list holds no verdict: 30 x 30 at tile size 50 has no whole tile at all.
        // CheckPictureChange works the answer out from the width and height.
        const struct {
            int w, h;
        } sizes[] = {
            {100, 100}, {250, 170}, {40, 300}, {30, 30}, {1600, 50}, {200, 200}, {50, 50},
            // At tile size 10: 255 tiles, the most a board holds; 256, one too many; 30 columns.
            {170, 150}, {160, 160}, {300, 10},
        };
        for (const auto& s : sizes) {
            const QString path = QStringLiteral("%1/picture_%2x%3.bmp").arg(folder).arg(s.w).arg(s.h);
            WriteBitmap(path, s.w, s.h);
            pictures_.push_back({QStringLiteral("%1x%2.bmp").arg(s.w).arg(s.h), path, true, s.w, s.h});
        }
        // Entries before this index are the bitmaps that decode, and the ones after it are those
        // that must be refused. The picture command slices the list here, so a new valid bitmap
        // has to be added in the loop above.
        goodPictures_ = int(pictures_.size());
        // A generator of its own: this runs from the constructor, before the session's generator
        // is seeded, and the file must still be the same for the same seed.
        std::mt19937 bytes{std::uint32_t(seed_)};
        auto write = [&](const QString& name, const QByteArray& data) {
            const QString path = folder + QLatin1Char('/') + name;
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) file.write(data);
            pictures_.push_back({name, path, false, 0, 0});
        };
        QByteArray garbage("BM");
        for (int i = 0; i < 300; ++i) garbage.append(char(bytes() & 0xff));
        // The header length is a little-endian number right after the 14 bytes of the file header.
        // Two low bytes of 255 make it at least 65535, whatever the random bytes above them are.
        garbage[14] = char(0xff);  // no bitmap header is that long: never valid, whatever the seed
        garbage[15] = char(0xff);
        write(QStringLiteral("garbage.bmp"), garbage);
        {
            const QString whole = WriteBitmap(folder + QStringLiteral("/whole.bmp"), 120, 80);
            QFile file(whole);
            QByteArray data;
            if (file.open(QIODevice::ReadOnly)) data = file.readAll();
            // A plain bitmap starts with 54 bytes of headers, 14 and 40. Keeping them with half of
            // what follows gives a file that announces more pixels than it holds.
            write(QStringLiteral("truncated.bmp"), data.left(54 + (data.size() - 54) / 2));
            // The complete bitmap under another extension. The session expects an error report
            // here too, though the contents alone would decode.
            write(QStringLiteral("bitmap.png"), data);
        }
        write(QStringLiteral("empty.bmp"), QByteArray());
        {
            // Six bytes of directory header, one entry of 16 bytes and a 40-byte image header left
            // at zero. All the numbers set below fit in one byte, so writing the low byte of each
            // little-endian field is enough.
            QByteArray icon(6 + 16 + 40, '\0');
            icon[2] = 1;            // type: icon
            icon[4] = 1;            // one image
            icon[6] = 32;           // 32 x 32
            icon[7] = 32;
            icon[6 + 8] = 40;       // its length
            icon[6 + 12] = 6 + 16;  // and where it starts
            write(QStringLiteral("icon.ico"), icon);
        }
        // Listed but never written, for the case of a chosen file that is not there.
        pictures_.push_back({QStringLiteral("missing.bmp"), folder + QStringLiteral("/missing.bmp"), false, 0, 0});
    }

    // ------------------------------------------------------------ the window

    void Fresh()
    {
        StartGame(period_.load(), true);
        ActivateGame();
        if (pressPending_) {
            // The button held down over the closed window comes up over the margin of the new one.
            Release(QPoint(1, 1));
            Note(QStringLiteral("button released over the new window"));
        }
        // A new window starts with an unshuffled board, on which the blank's cell may show its own
        // piece.
        pieceMode_ = true;
        ++windows_;
        Note(QStringLiteral("fresh window, step period %1 us").arg(period_.load()));
    }

    // The player brings the game's window to the front before the next input.
    void ActivateGame()
    {
        if (QApplication::activeWindow() == Form1) return;
        Form1->activateWindow();
        QApplication::setActiveWindow(Form1);
        ++stats_["window reactivated"];
    }

    // Shortcuts go to the active window, and an open modal dialog or popup takes them first.
    // Checks ask this before sending the key, so that a toggle or a beep is demanded only when the
    // key could have arrived.
    static bool ShortcutsReachGame()
    {
        return QApplication::activeWindow() == Form1 && Form1->isVisible() && !QApplication::activeModalWidget()
            && !QApplication::activePopupWidget();
    }

    QWidget* Viewport() const { return Form1->ScrollArea()->viewport(); }

    // Scrolls the window, as the player would, until the point of the surface is in view;
    // false when it cannot be brought into view.
    bool BringIntoView(QPoint onSurface)
    {
        // Tests first, so the view moves only when it has to, and tests again after scrolling,
        // because the request may not bring the point into the visible area. A caller that gets
        // false has to choose another target.
        if (InView(onSurface)) return true;
        Form1->ScrollArea()->ensureVisible(onSurface.x(), onSurface.y(), 4, 4);
        ++stats_["scrolled"];
        return InView(onSurface);
    }
    // The point is given in the surface's coordinates and compared in the viewport's, which takes
    // the current scroll position into account.
    bool InView(QPoint onSurface) const
    {
        return Viewport()->rect().contains(Form1->Surface()->mapTo(Viewport(), onSurface));
    }

    QPoint RandomPointInView()
    {
        const QRect area = Viewport()->rect();
        // The limits are held at 0 for a viewport without width or height, as a draw from 0 to -1
        // is not defined.
        const QPoint inView(Uniform(0, qMax(0, area.width() - 1)), Uniform(0, qMax(0, area.height() - 1)));
        return Form1->Surface()->mapFrom(Viewport(), inView);
    }

    // The middle of a board cell on the surface, whatever the tile there is doing now.
    QPoint CellPoint(int row, int column) const
    {
        // The 5 is the margin before the first tile, the same as in the geometry test of
        // CheckTiles. At tile size 30 the cell in row 2, column 3 has its middle at x = 60 + 5 +
        // 15 = 80 and y = 30 + 5 + 15 = 50 from Panel1's corner.
        const int s = TileSize;
        return Form1->Panel1->pos() + QPoint((column - 1) * s + 5 + s / 2, (row - 1) * s + 5 + s / 2);
    }

    // Null when no child lies under the point. Describe and BeepsForClickWhileBusy both accept
    // that.
    QWidget* WidgetAt(QPoint onSurface) const { return Form1->childAt(Form1->Surface()->mapTo(Form1, onSurface)); }

    QPoint InWindow(QPoint onSurface) const { return Form1->Surface()->mapTo(Form1, onSurface); }

    // The left button goes down now and comes up with a later input, perhaps after a
    // slide has ended or a dialog has opened in between.
    void Press(QPoint at)
    {
        pressAt_ = at;
        // The target is looked up and the press marked as pending before the event is sent, so
        // that anything run from inside the press already finds a held button.
        pressTarget_ = WidgetAt(at);
        pressPending_ = true;
        QTest::mousePress(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, InWindow(at));
    }
    void Release(QPoint at)
    {
        // Cleared before the event goes out: the release can complete a click whose handler runs a
        // slide, and an input nested in that slide must not let the same button go a second time.
        pressPending_ = false;
        QTest::mouseRelease(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, InWindow(at));
    }
    // Where the pending press comes up: mostly where it went down.
    QPoint ReleasePoint() { return Chance(0.7) ? pressAt_ : RandomPointInView(); }
    // Whether the button coming up there completes a click of Button1.
    bool ReleaseClicksButton1(QPoint at) const
    {
        // A button is clicked only when it was pressed on it and comes up inside it. The pressed
        // widget is held by a QPointer, so one that was destroyed in the meantime compares as null
        // and not as a stale address.
        return pressTarget_ == Form1->Button1 && Form1->Button1->isVisible()
            && Form1->Button1->rect().contains(Form1->Button1->mapFrom(Form1->Surface(), at));
    }
    void DoubleClick(QPoint at) { QTest::mouseDClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, InWindow(at)); }
    void RightClick(QPoint at) { QTest::mouseClick(Form1->windowHandle(), Qt::RightButton, Qt::NoModifier, InWindow(at)); }

    // A short name for what a click lands on.
    static QString Describe(QWidget* w)
    {
        if (!w) return QStringLiteral("nothing");
        // Tiles are recognised by type because there are too many to list. The fixed controls
        // below are recognised by address, and anything else is given its class name.
        if (auto* tile = dynamic_cast<TMyImg*>(w)) return QStringLiteral("tile (%1,%2)").arg(tile->Row).arg(tile->Col);
        const struct {
            QWidget* widget;
            const char* name;
        } known[] = {{Form1->Surface(), "the window's surface"}, {Form1->Panel1, "Panel1"}, {Form1->Panel2, "Panel2"},
                     {Form1->Image1, "the whole picture"},      {Form1->save_Img, "save_Img"}, {Form1->Blank_Image, "Blank_Image"},
                     {Form1->Edit1, "Edit1"},                   {Form1->Button1, "Button1"}, {Form1->Label1, "Label1"},
                     {Form1->Label2, "Label2"},                 {Form1->war10, "war10"}, {Form1->war_Small_Large, "war_Small_Large"},
                     {Form1->Max_War, "Max_War"}};
        for (const auto& k : known)
            if (k.widget == w) return QLatin1String(k.name);
        return QString::fromLatin1(w->metaObject()->className());
    }

    // Leaves both arguments untouched when it returns false.
    bool BlankCell(int& row, int& column) const
    {
        for (int r = 1; r <= GridRows(); ++r)
            for (int c = 1; c <= GridColumns(); ++c)
                if (Board[r][c] == BlankValue()) {
                    row = r;
                    column = c;
                    return true;
                }
        return false;
    }

    // A tile next to the blank, at random.
    bool NextToBlank(int& row, int& column)
    {
        int br, bc;
        if (!BlankCell(br, bc)) return false;
        std::vector<std::pair<int, int>> next;
        const int dr[4] = {-1, 0, 1, 0}, dc[4] = {0, 1, 0, -1};
        for (int k = 0; k < 4; ++k) {
            const int r = br + dr[k], c = bc + dc[k];
            // Neighbours beyond the edge are dropped, so a blank in a corner of a larger board
            // leaves two candidates and one in the middle leaves four.
            if (r >= 1 && r <= RowCount && c >= 1 && c <= ColCount) next.push_back({r, c});
        }
        if (next.empty()) return false;
        const auto chosen = Pick(next);
        row = chosen.first;
        column = chosen.second;
        return true;
    }

    bool RandomCell(int& row, int& column)
    {
        // A board without rows or columns would make the draws below run over an empty range.
        if (GridRows() < 1 || GridColumns() < 1) return false;
        row = Uniform(1, GridRows());
        column = Uniform(1, GridColumns());
        return true;
    }

    // ------------------------------------------------------------ logging and failing

    QString Where() const
    {
        // A dialog is named first, even when it opened during a nested input, because it decides
        // where the input goes.
        if (QWidget* modal = QApplication::activeModalWidget()) return QStringLiteral("over ") + DialogName(modal);
        if (!inNested_) return QStringLiteral("top");
        return QStringLiteral("in ") + ActivityName(BoardGuard.Current());
    }

    void Input(const QString& what)
    {
        // Counts before logging, so the number in a line is that of the input itself. Callers
        // normally do this before they send the event: its handler can run nested inputs, and the
        // log would otherwise show them ahead of the input that caused them. The atomic copy is
        // there for the watchdog's thread.
        ++done_;
        inputsDone_.store(done_);
        log_.Add(QStringLiteral("#%1 %2%3: %4")
                     .arg(done_)
                     .arg(inNested_ ? QStringLiteral("    ") : QString())
                     .arg(Where(), what));
    }
    void Note(const QString& what) { log_.Add(QStringLiteral("      (%1)").arg(what)); }

    // Called on the main thread by Fail and on the watchdog's thread for a hang. It therefore
    // takes the counters from atomics and the lines from the log, which locks, and must not touch
    // done_ or failure_.
    QString Report(const QString& message) const
    {
        // A marker that occurs more than once is filled everywhere by one arg call, so the seed
        // and the input number also complete the replay command. That command asks for just as
        // many inputs as were made, so a replay ends near the failure.
        return QStringLiteral(
                   "\nSOAK FAILURE: %1\n  seed %2, input %3 of %4 (top-level input %5), window %6, step period %7 us\n"
                   "  replay: JOGAK_SOAK_SEED=%2 JOGAK_SOAK_INPUTS=%3 JOGAK_SOAK_VERBOSE=1 tests/test_soak\n"
                   "  the last inputs, oldest first:\n%8")
            .arg(message)
            .arg(seed_)
            .arg(inputsDone_.load())
            .arg(target_)
            .arg(topIndex_.load())
            .arg(windows_.load())
            .arg(period_.load())
            .arg(QString::fromStdString(log_.Last()));
    }

    void Fail(const QString& message)
    {
        // Only the first failure is kept, since later ones are often its consequences. Nothing is
        // thrown: the caller goes on, so a check that cannot continue has to return by itself, and
        // Run stops after the current top-level input.
        if (!failure_.isEmpty()) return;
        log_.Add(QStringLiteral("      !! %1").arg(message));
        failure_ = Report(message);
        std::fprintf(stderr, "%s", failure_.toLocal8Bit().constData());
        std::fflush(stderr);
    }

    // ------------------------------------------------------------ dialogs

    // Keeps one answer armed for whatever dialog opens next.
    void ArmAnswer()
    {
        // One armed answer is enough. It counts while it has neither been used nor run and is less
        // than 10 s old; otherwise a new one is added below. This makes the call cheap to repeat
        // before each busy input.
        for (const Armed& a : answers_)
            if (!*a.used && !a.answer->Ran() && a.since.elapsed() < 10000) return;
        Armed armed;
        armed.since.start();
        // The flag lives on the heap because both the callback and the list entry need it, and the
        // entry moves when the list grows.
        armed.used = std::make_shared<bool>(false);
        armed.answer = std::make_unique<ModalAnswer>(
            [this, used = armed.used](QWidget* modal) {
                if (!Answer(modal)) return false;
                *used = true;
                // Must follow the setting of the flag: the search in ArmAnswer would otherwise
                // find this answer still unused and arm nothing. Adding to the list from inside a
                // callback is possible because the answers are held by pointer and stay where they
                // are when the list grows.
                ArmAnswer();  // the next dialog, if any, gets its answer too
                return true;
            },
            30000);
        answers_.push_back(std::move(armed));
    }

    // Answers a dialog as the player would; false for one already answered that has not
    // closed yet.
    bool Answer(QWidget* modal)
    {
        // A dialog may stay up for a while after it was answered, and a newly armed answer would
        // then find it again. Without this test it would be answered and counted twice.
        for (const QPointer<QWidget>& earlier : answered_)
            if (earlier == modal) return false;
        // Dialogs that have been destroyed turn into null entries and are removed here. A new
        // dialog that happens to get the address of an old one is therefore not mistaken for it.
        answered_.erase(std::remove(answered_.begin(), answered_.end(), nullptr), answered_.end());
        answered_.push_back(modal);
        ++dialogs_;
        const QString name = DialogName(modal);
        if (qobject_cast<QFileDialog*>(modal)) {
            ++seen_.fileDialogs;
            // The planned path is used up by the first file dialog. A second one would find it
            // empty and be cancelled, and the count of dialogs then shows that it opened.
            const QString path = plannedFile_;
            plannedFile_.clear();
            Note(QStringLiteral("answer %1: %2").arg(name, path.isEmpty() ? QStringLiteral("cancel") : QFileInfo(path).fileName()));
            ChooseFile(path)(modal);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++seen_.errorBoxes;
            seen_.errorText = box->text();
            Note(QStringLiteral("answer %1 \"%2\": OK").arg(name, box->text()));
            PressOk()(modal);
        } else if (modal->objectName() == QLatin1String("ConfirmDialog") && tk::Application->Terminated()) {
            // The game was ended during the slide that solved it. In the program the ended
            // message loop returns from the question at once, with neither Yes nor No; here,
            // with no main loop running, it waits, so it is closed the same way.
            ++stats_["completion after the game ended"];
            Note(QStringLiteral("answer %1 after the game ended: close").arg(name));
            PressConfirm(QStringLiteral("close"))(modal);
        } else if (modal->objectName() == QLatin1String("ConfirmDialog")) {
            ++seen_.completions;
            // Checked before the answer, because the answer may start a new game and the solved
            // board would be gone.
            CheckCompletion();
            // The weights add up to 100, so they read as percentages: 40 for Yes, 16 for No, 4 for
            // Esc, 34 for closing and 6 for Return. The names below are in the same order, and
            // index 3, closing, is handled by the default branch.
            const int choice = Weighted({40, 16, 4, 34, 6});
            static const char* const kChoices[] = {"yes", "no", "Esc", "close", "Return"};
            Note(QStringLiteral("answer %1: %2").arg(name, QLatin1String(kChoices[choice])));
            ++stats_[QStringLiteral("completion answered %1").arg(QLatin1String(kChoices[choice]))];
            switch (choice) {
            case 0:
                // Set before the button is pressed, as the game carries on from there. Yes and
                // Return leave the same expectation as Ctrl+S, and closing the dialog the same as
                // Ctrl+R.
                pieceMode_ = false;
                PressConfirm(QStringLiteral("yes"))(modal);
                break;
            case 1:
                // No and Esc must both end the game. CheckExpected reads this flag after the input
                // and fails if the game goes on.
                seen_.endsGame = true;
                PressConfirm(QStringLiteral("no"))(modal);
                break;
            case 2:
                seen_.endsGame = true;
                // The key is sent from the dialog's own message loop, once this callback has
                // returned. With the dialog as context, the call is dropped if the dialog is
                // destroyed first.
                QTimer::singleShot(0, modal, [modal] { QTest::keyClick(modal, Qt::Key_Escape); });
                break;
            case 4:
                // Return presses the default button, Yes.
                pieceMode_ = false;
                QTimer::singleShot(0, modal, [modal] { QTest::keyClick(modal, Qt::Key_Return); });
                break;
            default:
                pieceMode_ = true;
                PressConfirm(QStringLiteral("close"))(modal);
                break;
            }
        } else {
            Fail(QStringLiteral("an unexpected dialog opened: %1").arg(name));
            modal->close();
        }
        return true;
    }

    // The completion is only ever offered on a solved board, with the picture whole.
    void CheckCompletion()
    {
        if (!BoardSolved()) Fail(QStringLiteral("the completion dialog opened on a board that is not solved"));
        // IsHome repeats the question with this file's own comparison of each cell, so the result
        // does not rest on BoardSolved alone.
        if (!IsHome()) Fail(QStringLiteral("the completion dialog opened on a board out of home order"));
        // There may be no corner tile, or it may be hidden, and then there is no picture to
        // compare.
        TMyImg* corner = CornerTile();
        if (corner && corner->Visible() && TilePicture(RowCount, ColCount) != PieceOfTile(BlankValue()))
            Fail(QStringLiteral("the completion dialog opened but the corner does not show its own piece"));
    }

    // A dialog nobody answers would hang the run: it is reported and closed.
    void Sweep(QWidget* modal)
    {
        // Runs on each timer tick inside an input. The clock restarts when another dialog appears
        // and is dropped when none is open, so only one and the same dialog that stays up for more
        // than 3000 ms is reported.
        if (!modal) {
            sweptModal_ = nullptr;
            return;
        }
        if (modal != sweptModal_) {
            sweptModal_ = modal;
            sweptSince_.start();
            return;
        }
        if (sweptSince_.elapsed() > kDialogLimitMs) {
            Fail(QStringLiteral("the %1 stayed open unanswered").arg(DialogName(modal)));
            // A QDialog is rejected so that its own loop returns with a result. Without that the
            // input would never end, and the watchdog would stop the whole run instead.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    }

    // ------------------------------------------------------------ nested input

    void ArmNesting()
    {
        // Sets how crowded this input will be. Of the draws 0 to 99, those below 15 allow no
        // nested input, those from 15 to 74 allow 1 to 12, and the rest allow 12 to 40.
        const int r = Uniform(0, 99);
        budget_ = r < 15 ? 0 : r < 75 ? Uniform(1, 12) : Uniform(12, 40);
        // The number of busy ticks let pass between two nested inputs is drawn up to this limit.
        // At 0 every tick acts, which crowds inputs together; at 60 they are spread over a slide
        // or a shuffle.
        maxSkip_ = Pick(std::vector<int>{0, 2, 8, 25, 60});
        skip_ = Uniform(0, maxSkip_);
        idleStreak_ = 0;
        lastModal_ = nullptr;
        modalInputs_ = 0;
        nest_.start(NextInterval());
    }

    // An interval of 0 fires on each pass of the message loop, the closest possible spacing. The
    // others wait 1 to 3 ms.
    int NextInterval() { return Chance(0.7) ? 0 : Uniform(1, 3); }

    void OnNestTimer()
    {
        // Ticks count only inside a top-level input. A nested input can process messages itself
        // and fire the timer again, and the second flag keeps that from nesting deeper.
        if (!inTop_ || inNested_) return;
        QWidget* modal = QApplication::activeModalWidget();
        // Comes before the early return below, so that a dialog left open is still closed after a
        // failure; the input could not finish otherwise.
        Sweep(modal);
        if (!failure_.isEmpty() || tk::Application->Terminated() || !Form1->isVisible()) return;
        if (modal) {
            idleStreak_ = 0;
            if (modal != lastModal_) {
                lastModal_ = modal;
                // Each new dialog gets up to two inputs behind it. With a count of 0 it is only
                // left to its answer.
                modalInputs_ = Uniform(0, 2);
            }
            if (modalInputs_ <= 0) return;
            --modalInputs_;
            inNested_ = true;
            InputOverDialog(modal);
            inNested_ = false;
            return;
        }
        // No dialog is open at this point, so the board's activity tells whether the game is in
        // one of its guarded loops or in a handler that should not be processing messages at all.
        const TActivity activity = BoardGuard.Current();
        if (activity == TActivity::Idle) {
            // A pass of the message loop right after a dialog closed, or the one QTest makes
            // after a click, is harmless; a handler that keeps processing messages with an
            // idle board lets input start a second command in the middle of it.
            if (++idleStreak_ >= kIdlePasses)
                Fail(QStringLiteral("messages are processed inside a handler while the board is idle"));
            return;
        }
        idleStreak_ = 0;
        // The timer goes on at a slower pace instead of stopping, because the watch over open
        // dialogs and over the idle board still depends on its ticks.
        if (budget_ <= 0) {
            nest_.setInterval(2);
            return;
        }
        if (skip_ > 0) {
            --skip_;
            return;
        }
        // A build processes messages once a tile: its inputs come close together.
        skip_ = Uniform(0, activity == TActivity::Building ? std::min(maxSkip_, 2) : maxSkip_);
        --budget_;
        inNested_ = true;
        ++stats_[QStringLiteral("nested in %1").arg(ActivityName(activity))];
        InputWhileBusy(activity);
        inNested_ = false;
        // A new interval is drawn after each nested input, so dense and loose spacing alternate
        // within one slide.
        nest_.setInterval(NextInterval());
    }

    // Input while a dialog is up reaches nothing behind it.
    void InputOverDialog(QWidget* modal)
    {
        ++stats_["nested over a dialog"];
        // Here the whole observable state except the tiles' visibility has to stay as it was, the
        // beeps included: an input that a dialog blocks must not even be refused.
        const Snapshot before = Take();
        if (pressPending_) {
            const QPoint at = ReleasePoint();
            Input(QStringLiteral("release the button at (%1,%2)").arg(at.x()).arg(at.y()));
            Release(at);
        } else if (Chance(0.5)) {
            const QPoint at = RandomPointInView();
            Input(QStringLiteral("click (%1,%2)").arg(at.x()).arg(at.y()));
            ClickSurface(at);
        } else if (Chance(0.3)) {
            // PressArrow logs the input itself, so it is not announced here.
            PressArrow(Uniform(0, 3));
        } else {
            const char key = Pick(std::vector<char>{'s', 'r', 'v', 'c', 'd', 'z'});
            Input(QStringLiteral("Ctrl+%1 to the main window").arg(QChar::fromLatin1(key).toUpper()));
            // Sent to the window directly, without asking whether shortcuts reach it, as this must
            // have no effect. The key codes for A to Z are consecutive, so 's' - 'a' = 18 leads
            // from Key_A to Key_S.
            QTest::keyClick(Form1, Qt::Key(Qt::Key_A + (key - 'a')), Qt::ControlModifier);
        }
        const Snapshot after = Take();
        if (!after.SameBoard(before) || after.beeps != before.beeps || after.wholePicture != before.wholePicture
            || after.sizePanel != before.sizePanel || after.terminated != before.terminated)
            Fail(QStringLiteral("input behind the %1 reached the game").arg(DialogName(modal)));
    }

    // Input in the middle of a slide, a shuffle or a build.
    void InputWhileBusy(TActivity activity)
    {
        // The slide under way may be the one that solves the board, and the completion dialog it
        // brings needs an answer ready.
        ArmAnswer();
        const Snapshot before = Take();
        const bool panel = Form1->Panel2->Visible();
        if (pressPending_) {
            const QPoint at = ReleasePoint();
            Input(QStringLiteral("release the button at (%1,%2)").arg(at.x()).arg(at.y()));
            Release(at);
            // Only the board is compared for a release, as where the button went down and where it
            // comes up decide together whether it is a click at all.
            if (!Take().SameBoard(before))
                Fail(QStringLiteral("a click during a %1 changed the board at once").arg(ActivityName(activity)));
            return;
        }
        enum { Cell, Next, Point, Double, Hold, Right, S, R, V, C, D, Button, Text, Z, Close, Arrow };
        // The weights stand in the order of the enumeration above, and a new kind needs an entry
        // at the same place in both. With the tile size panel closed, Button and Text weigh 0 and
        // the total is 213, so the window is closed in about one of 213 busy inputs.
        const int kind = Weighted({46, 20, 30, 12, 10, 4, 16, 12, 10, 10, 10, panel ? 14 : 0, panel ? 8 : 0, 2, 1, 30});
        switch (kind) {
        case Cell:
        case Next:
        case Point:
        case Double:
        case Hold:
        case Right: {
            int row = 0, column = 0;
            QPoint at;
            // A point or a right-click goes anywhere in view. The others aim at a random cell
            // seven times in ten and next to the blank otherwise, and fall back to a point when
            // there is no such cell. The row then stays 0, which selects the wording of the log
            // line below.
            if (kind == Point || kind == Right || !(Chance(0.7) ? RandomCell(row, column) : NextToBlank(row, column)))
                at = RandomPointInView();
            else
                at = CellPoint(row, column);
            if (!BringIntoView(at)) {
                Note(QStringLiteral("cell (%1,%2) out of reach").arg(row).arg(column));
                return;
            }
            QWidget* target = WidgetAt(at);
            if (kind == Right && target == Form1->Edit1) return;  // its context menu is a loop of its own
            // Worked out before the event is sent, because the click may change what the answer
            // depends on.
            int expected = BeepsForClickWhileBusy(target, activity);
            const char* how = kind == Double ? "double-click" : kind == Hold ? "press" : kind == Right ? "right-click" : "click";
            Input(row ? QStringLiteral("%1 cell (%2,%3) on %4").arg(QLatin1String(how)).arg(row).arg(column).arg(Describe(target))
                      : QStringLiteral("%1 (%2,%3) on %4").arg(QLatin1String(how)).arg(at.x()).arg(at.y()).arg(Describe(target)));
            if (kind == Double) {
                // A double-click is two clicks and so two refusals. An unknown count stays unknown
                // and is not doubled to -2.
                expected = expected < 0 ? -1 : 2 * expected;
                DoubleClick(at);
            } else if (kind == Hold) {
                // A press without its release is no click yet, so it must be silent. The release
                // follows in a later input.
                expected = 0;
                Press(at);
            } else if (kind == Right) {
                expected = 0;
                RightClick(at);
            } else {
                ClickSurface(at);
            }
            const Snapshot after = Take();
            if (!after.SameBoard(before))
                Fail(QStringLiteral("a click during a %1 changed the board at once").arg(ActivityName(activity)));
            // Once the game has been ended the count is no longer demanded. The statistics show in
            // the summary how many clicks were really compared.
            if (expected >= 0 && !after.terminated) ++stats_["busy clicks checked"];
            if (expected >= 0 && !after.terminated && after.beeps - before.beeps != expected)
                Fail(QStringLiteral("a click on %1 during a %2 gave %3 beeps, not %4")
                         .arg(Describe(target), ActivityName(activity))
                         .arg(after.beeps - before.beeps)
                         .arg(expected));
            return;
        }
        case S:
        case R:
        case C:
        case D: {
            const char key = kind == S ? 's' : kind == R ? 'r' : kind == C ? 'c' : 'd';
            // Activation comes before the question whether shortcuts arrive, and both before the
            // key. A key that could not arrive is still sent and must leave the board alone; it is
            // just not expected to beep.
            ActivateGame();
            const bool reaches = ShortcutsReachGame();
            if (!reaches) ++stats_["nested shortcut not reaching the game"];
            // If a refused Ctrl+C opened a file dialog all the same, the dialog would be cancelled
            // rather than given a path left from earlier.
            plannedFile_.clear();
            Input(QStringLiteral("Ctrl+%1").arg(QChar::fromLatin1(key).toUpper()));
            CtrlKey(key);
            ExpectRefused(before, reaches, QStringLiteral("Ctrl+%1").arg(QChar::fromLatin1(key).toUpper()), activity);
            return;
        }
        // Showing the whole picture is the one of these commands that is allowed during an
        // activity: it has to toggle, and the board must stay as it is.
        case V: {
            ActivateGame();
            const bool reaches = ShortcutsReachGame();
            Input(QStringLiteral("Ctrl+V"));
            CtrlKey('v');
            const Snapshot after = Take();
            if (!after.SameBoard(before)) Fail(QStringLiteral("Ctrl+V changed the board"));
            if (reaches && !after.terminated && after.wholePicture == before.wholePicture)
                Fail(QStringLiteral("Ctrl+V during a %1 did not toggle the whole picture").arg(ActivityName(activity)));
            ++stats_["shortcuts checked"];
            return;
        }
        case Button: {
            PressButton1(QString());
            ExpectRefused(before, true, QStringLiteral("Button1"), activity);
            return;
        }
        // Typing has no expectation of its own here. The text stays in the box and matters when
        // Button1 is next pressed.
        case Text: {
            const QString text = Pick(SizeTexts());
            Input(QStringLiteral("type \"%1\" into Edit1").arg(text));
            TypeSize(text);
            return;
        }
        case Arrow: {
            // Refused with a beep, except that during the player's own slide it waits its
            // turn; the open tile size panel keeps the arrows from the board.
            const bool reaches = !panel && !QApplication::activePopupWidget();
            const int expected = reaches && activity != TActivity::PlayerSlide ? 1 : 0;
            PressArrow(Uniform(0, 3));
            const Snapshot after = Take();
            if (!after.SameBoard(before))
                Fail(QStringLiteral("an arrow key during a %1 changed the board at once").arg(ActivityName(activity)));
            if (!after.terminated) {
                ++stats_["busy arrow keys checked"];
                if (after.beeps - before.beeps != expected)
                    Fail(QStringLiteral("an arrow key during a %1 gave %2 beeps, not %3")
                             .arg(ActivityName(activity))
                             .arg(after.beeps - before.beeps)
                             .arg(expected));
            }
            return;
        }
        case Z: {
            ActivateGame();
            const bool reaches = ShortcutsReachGame();
            Input(QStringLiteral("Ctrl+Z"));
            CtrlKey('z');
            if (reaches && !tk::Application->Terminated())
                Fail(QStringLiteral("Ctrl+Z during a %1 did not end the game").arg(ActivityName(activity)));
            return;
        }
        default: {
            Input(QStringLiteral("close the window"));
            Form1->close();
            if (!tk::Application->Terminated())
                Fail(QStringLiteral("closing the window during a %1 did not end the game").arg(ActivityName(activity)));
            return;
        }
        }
    }

    // What a click on a widget does while the board is busy: the board and its margins
    // refuse with one beep, except that a tile clicked during the player's own slide
    // waits its turn; the other controls take the click silently. -1: not known.
    int BeepsForClickWhileBusy(QWidget* target, TActivity activity) const
    {
        if (!target) return -1;
        // Climbs from the clicked widget to find which area it belongs to. Inside the tile size
        // panel only Button1 runs a command that is refused, so everything else there is silent.
        for (QWidget* w = target; w; w = w->parentWidget()) {
            if (w == Form1->Panel2) return target == Form1->Button1 ? 1 : 0;
            if (w == Form1->Panel1 || w == Form1->Surface()) break;
        }
        if (auto* tile = dynamic_cast<TMyImg*>(target)) {
            // An enabled tile clicked during the player's slide is accepted for later and gives no
            // beep. A disabled one, or any tile during a shuffle or a build, is refused at once.
            if (tile->isEnabled() && activity == TActivity::PlayerSlide) return 0;
            return 1;
        }
        if (target == Form1->Panel1 || target == Form1->Surface()) return 1;
        if (target == Form1->Image1 || target == Form1->save_Img || target == Form1->Blank_Image) return 0;
        return -1;
    }

    void ExpectRefused(const Snapshot& before, bool reaches, const QString& what, TActivity activity)
    {
        const Snapshot after = Take();
        // The board and the panel must be unchanged whether or not the command arrived. The single
        // beep is required only when it did and the game is still running.
        if (!after.SameBoard(before)) Fail(QStringLiteral("%1 during a %2 changed the board").arg(what, ActivityName(activity)));
        if (after.sizePanel != before.sizePanel)
            Fail(QStringLiteral("%1 during a %2 opened or closed the tile size panel").arg(what, ActivityName(activity)));
        if (reaches && !after.terminated) {
            ++stats_["refusals checked"];
            if (after.beeps != before.beeps + 1)
                Fail(QStringLiteral("%1 during a %2 gave %3 beeps, not the one of a refusal")
                         .arg(what, ActivityName(activity))
                         .arg(after.beeps - before.beeps));
        }
    }

    // ------------------------------------------------------------ top-level input

    static const std::vector<QString>& SizeTexts()
    {
        // 20, 30, 40 and 50 are listed twice to make a size in range likelier. What the odd
        // spellings mean is not recorded here: CheckSizeChange puts the text through
        // tk::TryStrToInt and derives its expectation from the result.
        static const std::vector<QString> texts = {
            QStringLiteral("10"),  QStringLiteral("20"), QStringLiteral("30"),  QStringLiteral("40"),
            QStringLiteral("50"),  QStringLiteral("35"), QStringLiteral("60"),  QStringLiteral("-20"),
            QStringLiteral(" 30"), QStringLiteral("30 "), QStringLiteral(""),   QStringLiteral("$1E"),
            QStringLiteral("abc"), QStringLiteral("0"),  QStringLiteral("$32"), QStringLiteral("+40"),
            QStringLiteral("50"),  QStringLiteral("30"), QStringLiteral("20"),  QStringLiteral("40")};
        return texts;
    }

    void TypeSize(const QString& text)
    {
        tk::TEdit* edit = Form1->Edit1;
        // Half of the texts are set directly and half typed key by key. Selecting everything
        // before Backspace removes the old text, so an empty text really leaves the box empty.
        if (Chance(0.5)) {
            edit->SetText(text);
            return;
        }
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Button1 pressed by a click on it, by Tab from the edit box and Space, or by its click().
    void PressButton1(const QString& prefix)
    {
        const QPoint at = Form1->Button1->mapTo(Form1->Surface(), Form1->Button1->rect().center());
        const int how = Weighted({45, 25, 30});
        // If the button is out of reach or covered, the click is not made and control passes on to
        // the last way, its click(). The Tab route ends there as well when a dialog is up or the
        // edit box does not take the focus, so the button is pressed in each case.
        if (how == 0 && BringIntoView(at) && WidgetAt(at) == Form1->Button1) {
            Input(prefix + QStringLiteral("click Button1"));
            ClickSurface(at);
            return;
        }
        if (how == 1 && !QApplication::activeModalWidget()) {
            Form1->Edit1->setFocus();
            if (QApplication::focusWidget() == Form1->Edit1) {
                Input(prefix + QStringLiteral("Tab, Space"));
                QTest::keyClick(Form1->Edit1, Qt::Key_Tab);
                // Also pins the tab order: the key after Edit1 must reach Button1, or Space would
                // go to some other control.
                if (QApplication::focusWidget() != Form1->Button1) {
                    Fail(QStringLiteral("Tab from Edit1 does not go to Button1"));
                    return;
                }
                QTest::keyClick(Form1->Button1, Qt::Key_Space);
                return;
            }
        }
        Input(prefix + QStringLiteral("Button1->click()"));
        Form1->Button1->click();
    }

    enum class Top {
        Solve, Next, Tile, Point, Start, Restart, Whole, Picture, Cut, Size, Exit,
        Double, Right, Drag, Close, Release, Arrow
    };

    Top ChooseTop()
    {
        // A held button has to come up before anything else, since a real mouse cannot press it
        // again while it is down.
        if (pressPending_) return Top::Release;
        if (Form1->Panel2->Visible() && Chance(0.4)) return Top::Size;
        static const Top kinds[] = {Top::Solve, Top::Next,  Top::Tile,   Top::Point, Top::Start, Top::Restart, Top::Whole,
                                    Top::Picture, Top::Cut, Top::Exit,   Top::Double, Top::Right, Top::Drag,   Top::Close,
                                    Top::Arrow};
        // The weights follow the order of the list and add up to 234, so Ctrl+Z comes up in 2 of
        // 234 draws and closing the window in 1. Size and Release are not in the list: they are
        // reached by the two tests above or by a click that lands on Button1.
        return kinds[Weighted({44, 36, 20, 24, 16, 8, 8, 18, 12, 2, 8, 3, 4, 1, 30})];
    }

    void TopInput()
    {
        // The order matters: the window is activated and the last input's dialog counts are
        // cleared before the snapshot, and the answer and the nesting are armed before the event
        // is sent, because everything the input brings about happens inside that one call.
        ActivateGame();
        seen_ = Seen();
        Top kind = ChooseTop();
        const Snapshot before = Take();
        const bool reaches = ShortcutsReachGame();
        PictureFile picture{};
        QString sizeText;
        ArmAnswer();
        ArmNesting();
        inTop_ = true;
        switch (kind) {
        case Top::Solve:
        case Top::Next:
        case Top::Tile: {
            int row = 0, column = 0;
            bool found = false;
            // The target is looked for in steps: the solver's move, then a tile next to the blank,
            // then any cell. A plain tile click goes straight to the last step and often hits a
            // tile that cannot move.
            if (kind == Top::Solve) found = Solver::FirstMove(row, column);
            if (!found && kind != Top::Tile) found = NextToBlank(row, column);
            if (!found) found = RandomCell(row, column);
            if (!found || !TileGrid[row][column]->Visible()) {
                // With the tile size panel open the tiles are hidden, so a random point is clicked
                // instead. The call changes kind, and the result is then checked as what was
                // really done.
                ClickPoint(kind, sizeText);
                break;
            }
            const QPoint at = CellPoint(row, column);
            if (!BringIntoView(at)) {
                ClickPoint(kind, sizeText);
                break;
            }
            if (WidgetAt(at) == Form1->Button1) {
                // The open tile size panel covers this tile.
                kind = Top::Size;
                // Read before the click, because this is the text that the click enters.
                sizeText = Form1->Edit1->Text();
            }
            Input(QStringLiteral("%1 tile (%2,%3)")
                      .arg(kind == Top::Solve ? QStringLiteral("solving click on")
                                              : kind == Top::Next ? QStringLiteral("click next-to-blank")
                                                                  : QStringLiteral("click"))
                      .arg(row)
                      .arg(column));
            ClickTile(row, column);
            break;
        }
        case Top::Point: ClickPoint(kind, sizeText); break;
        case Top::Double: {
            const QPoint at = RandomCellOrPoint();
            QWidget* target = WidgetAt(at);
            // A double-click on Button1 would enter the size twice and has no single expected
            // result, so a plain click somewhere in view takes its place.
            if (target == Form1->Button1 || !InView(at)) {
                ClickPoint(kind, sizeText);
                break;
            }
            Input(QStringLiteral("double-click (%1,%2) on %3").arg(at.x()).arg(at.y()).arg(Describe(target)));
            DoubleClick(at);
            break;
        }
        case Top::Right: {
            const QPoint at = RandomCellOrPoint();
            QWidget* target = WidgetAt(at);
            // Edit1 answers a right-click with a context menu, which runs a loop of its own that
            // nothing here would end.
            if (target == Form1->Edit1 || !InView(at)) {
                ClickPoint(kind, sizeText);
                break;
            }
            Input(QStringLiteral("right-click (%1,%2) on %3").arg(at.x()).arg(at.y()).arg(Describe(target)));
            RightClick(at);
            break;
        }
        case Top::Drag: {
            const QPoint from = RandomCellOrPoint();
            if (!InView(from)) {
                ClickPoint(kind, sizeText);
                break;
            }
            Press(from);
            // Choosing the end point may scroll the window while the button is held, as a player
            // could do with the wheel.
            const QPoint to = RandomCellOrPoint();
            Input(QStringLiteral("drag from (%1,%2) on %3 to (%4,%5)")
                      .arg(from.x())
                      .arg(from.y())
                      .arg(Describe(pressTarget_))
                      .arg(to.x())
                      .arg(to.y()));
            // Decided before the release is sent: it depends on the pressed widget and on Button1
            // being visible, and the release can change both.
            if (ReleaseClicksButton1(to)) {
                kind = Top::Size;
                sizeText = Form1->Edit1->Text();
            }
            Release(to);
            break;
        }
        case Top::Release: {
            const QPoint at = ReleasePoint();
            if (ReleaseClicksButton1(at)) {
                kind = Top::Size;
                sizeText = Form1->Edit1->Text();
            }
            Input(QStringLiteral("release the button at (%1,%2), pressed on %3").arg(at.x()).arg(at.y()).arg(Describe(pressTarget_)));
            Release(at);
            break;
        }
        case Top::Close:
            Input(QStringLiteral("close the window"));
            Form1->close();
            break;
        case Top::Arrow: {
            const int k = Uniform(0, 3);
            // Worked out from the board as it is now, before the key can move anything.
            arrow_ = ExpectArrow(k);
            arrow_.inputs = done_ + 1;  // the key's own, and nothing nested in its slide
            PressArrow(k);
            break;
        }
        case Top::Start: Shortcut('s'); break;
        case Top::Restart: Shortcut('r'); break;
        case Top::Whole: Shortcut('v'); break;
        case Top::Cut: Shortcut('d'); break;
        case Top::Exit: Shortcut('z'); break;
        case Top::Picture: {
            // Of 100 draws, 8 cancel the dialog, 54 choose a bitmap that decodes and 38 one of the
            // files that must be refused.
            const int r = Uniform(0, 99);
            if (r < 8)
                picture = {QStringLiteral("(cancel)"), QString(), false, 0, 0};
            else if (r < 62)
                picture = Pick(std::vector<PictureFile>(pictures_.begin(), pictures_.begin() + goodPictures_));
            else
                picture = Pick(std::vector<PictureFile>(pictures_.begin() + goodPictures_, pictures_.end()));
            // Has to be set before the key is sent: the file dialog opens and is answered inside
            // that call, and the answer takes its path from here.
            plannedFile_ = picture.path;
            Input(QStringLiteral("Ctrl+C, choosing %1").arg(picture.label));
            CtrlKey('c');
            break;
        }
        case Top::Size: {
            sizeText = Pick(SizeTexts());
            TypeSize(sizeText);
            // Reads the box again, as it need not hold exactly what was typed, and the expectation
            // must start from what Button1 will see.
            sizeText = Form1->Edit1->Text();
            PressButton1(QStringLiteral("tile size \"%1\", ").arg(sizeText));
            break;
        }
        }
        // Cleared before the messages are processed below, so that a last timer tick cannot start
        // a nested input after the command has ended.
        inTop_ = false;
        nest_.stop();
        // The player's own message loop between two inputs.
        QCoreApplication::processEvents();
        // Objects marked for later deletion are not removed by the call above when it is made
        // outside the loop that marked them. This removes the closed dialogs, which CheckState
        // might otherwise still find.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Emptied only here, where no answer's callback can be running, because it destroys the
        // answers themselves.
        answers_.clear();
        if (!failure_.isEmpty()) return;
        // First what this particular input had to do, then what holds after any input. The second
        // is skipped after a failure, as it would only describe the same fault again.
        CheckExpected(kind, before, reaches, picture, sizeText);
        if (failure_.isEmpty()) CheckState();
    }

    // The middle of a board cell in view, or any point in view.
    QPoint RandomCellOrPoint()
    {
        int row, column;
        // The point is in the surface's coordinates, so it stays valid when the call before it
        // scrolls the view.
        if (Chance(0.6) && RandomCell(row, column) && BringIntoView(CellPoint(row, column))) return CellPoint(row, column);
        return RandomPointInView();
    }

    // A click anywhere in view; one that lands on Button1 enters the tile size in Edit1,
    // which is then checked as such.
    void ClickPoint(Top& kind, QString& sizeText)
    {
        const QPoint at = RandomPointInView();
        QWidget* target = WidgetAt(at);
        kind = Top::Point;
        if (target == Form1->Button1) {
            kind = Top::Size;
            sizeText = Form1->Edit1->Text();
        }
        Input(QStringLiteral("click (%1,%2) on %3").arg(at.x()).arg(at.y()).arg(Describe(target)));
        ClickSurface(at);
    }

    // An arrow key (0 left, 1 right, 2 up, 3 down), now and then the keypad's, pressed
    // through the window as the player does, or sent straight to the window's focused control.
    void PressArrow(int k)
    {
        static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        static const char* const names[] = {"Left", "Right", "Up", "Down"};
        const bool keypad = Chance(0.15);
        const bool throughWindow = Chance(0.7);
        Input(QStringLiteral("%1%2%3")
                  .arg(keypad ? QStringLiteral("keypad ") : QString(), QLatin1String(names[k]),
                       throughWindow ? QString() : QStringLiteral(" to the focused control")));
        const Qt::KeyboardModifiers modifiers = keypad ? Qt::KeypadModifier : Qt::NoModifier;
        if (throughWindow) {
            // Sent through the window, the key takes the normal way to whatever has the focus. The
            // other branch names the focused widget itself, or the window when there is none.
            QTest::keyClick(Form1->windowHandle(), keys[k], modifiers);
        } else {
            QWidget* focused = Form1->focusWidget();
            QTest::keyClick(focused ? focused : static_cast<QWidget*>(Form1), keys[k], modifiers);
        }
    }

    // What an arrow key at the top must do when nothing comes in between: the tile beyond
    // the blank moves into it; at the edge of the board, or before a game, one beep.
    struct ArrowExpectation {
        bool panel = false, beep = false;
        std::vector<int> board;
        int inputs = 0;
    };
    ArrowExpectation ExpectArrow(int k)
    {
        ArrowExpectation e;
        // An open panel keeps the arrows for itself, so neither a beep nor a change is expected.
        // Without a blank on the board the key must be refused with a beep.
        e.panel = Form1->Panel2->Visible();
        e.board = Take().board;
        int br, bc;
        if (e.panel || !BlankCell(br, bc)) {
            e.beep = !e.panel;
            return e;
        }
        // The arrow names the way the tile moves, so the tile comes from the opposite side. With
        // the blank at row 2, column 2, Left takes the tile from column 3 of that row, and Up the
        // one from row 3.
        const int dr[4] = {0, 0, 1, -1}, dc[4] = {1, -1, 0, 0};
        const int r = br + dr[k], c = bc + dc[k];
        const bool onBoard = r >= 1 && r <= GridRows() && c >= 1 && c <= GridColumns();
        // Beyond the edge the key is a click on the blank's own tile.
        TMyImg* tile = onBoard ? TileGrid[r][c] : TileGrid[br][bc];
        // A disabled tile stands for a board on which no game has been started, and the key is
        // refused there just as it is at the edge.
        e.beep = !onBoard || !tile->isEnabled();
        // The expected board is the old one with these two cells swapped. On 4 columns, a blank at
        // (2,2) and a tile at (2,3) are entries 5 and 6.
        if (!e.beep) std::swap(e.board[size_t((br - 1) * GridColumns() + bc - 1)], e.board[size_t((r - 1) * GridColumns() + c - 1)]);
        return e;
    }

    void Shortcut(char key)
    {
        Input(QStringLiteral("Ctrl+%1").arg(QChar::fromLatin1(key).toUpper()));
        CtrlKey(key);
    }

    // What the command at the top must have done, seen from outside.
    void CheckExpected(Top kind, const Snapshot& before, bool reaches, const PictureFile& picture, const QString& sizeText)
    {
        // Once the game has ended only the hidden window is checked. The end can come from a
        // nested input or a completion answered No, so it says nothing about the command itself.
        const bool ended = tk::Application->Terminated();
        if (seen_.endsGame && !ended) Fail(QStringLiteral("the completion was answered No but the game goes on"));
        if (ended) {
            if (Form1->isVisible()) Fail(QStringLiteral("the game ended but its window is still shown"));
            return;
        }
        if (kind == Top::Close) {
            Fail(QStringLiteral("closing the window did not end the game"));
            return;
        }
        // An input that could not arrive has no result to check. Entering a size is exempt because
        // Button1 needs no shortcut to work.
        if (!reaches && kind != Top::Size) {
            ++stats_["top input not reaching the game"];
            return;
        }
        switch (kind) {
        case Top::Start:
            // A board of fewer than two cells cannot be shuffled, so starting must be refused with
            // one beep.
            if (before.rows * before.columns < 2) {
                if (tk::BeepCount() != before.beeps + 1) Fail(QStringLiteral("Ctrl+S on a board without moves did not beep"));
                if (!Take().SameBoard(before)) Fail(QStringLiteral("Ctrl+S on a board without moves changed it"));
            } else {
                // After a shuffle the blank's cell may no longer show its own piece, and the tiles
                // must take clicks. Enabled is asked relative to Panel1, so the state of anything
                // above it does not count.
                pieceMode_ = false;
                for (int r = 1; r <= GridRows(); ++r)
                    for (int c = 1; c <= GridColumns(); ++c)
                        if (!TileGrid[r][c]->isEnabledTo(Form1->Panel1))
                            Fail(QStringLiteral("after Ctrl+S tile (%1,%2) does not take clicks").arg(r).arg(c));
            }
            break;
        case Top::Restart:
            pieceMode_ = true;
            if (!IsHome()) Fail(QStringLiteral("Ctrl+R did not bring the board home"));
            for (int r = 1; r <= GridRows(); ++r)
                for (int c = 1; c <= GridColumns(); ++c)
                    if (TileGrid[r][c]->Visible() && TilePicture(r, c) != PieceOfTile(HomeNumber(r, c)))
                        Fail(QStringLiteral("after Ctrl+R tile (%1,%2) does not show its own piece").arg(r).arg(c));
            break;
        case Top::Whole:
            if (Form1->N2->Checked() == before.wholePicture) Fail(QStringLiteral("Ctrl+V did not toggle the whole picture"));
            break;
        case Top::Cut:
            if (!Form1->Panel2->Visible()) Fail(QStringLiteral("Ctrl+D did not open the tile size panel"));
            ExpectBlankedTiles(QStringLiteral("Ctrl+D"));
            break;
        case Top::Picture: CheckPictureChange(before, picture); break;
        case Top::Size: CheckSizeChange(before, sizeText); break;
        case Top::Arrow: {
            // Input nested in its slide, or a completion it brought, leaves no single answer.
            if (done_ != arrow_.inputs || seen_.completions) break;
            ++stats_["arrow keys checked"];
            const Snapshot after = Take();
            if (after.board != arrow_.board)
                Fail(arrow_.beep || arrow_.panel ? QStringLiteral("a refused arrow key changed the board")
                                                 : QStringLiteral("an arrow key did not move the tile beyond the blank"));
            if (after.beeps - before.beeps != (arrow_.beep ? 1 : 0))
                Fail(QStringLiteral("an arrow key gave %1 beeps, not %2").arg(after.beeps - before.beeps).arg(arrow_.beep ? 1 : 0));
            if (after.sizePanel != before.sizePanel) Fail(QStringLiteral("an arrow key opened or closed the tile size panel"));
            break;
        }
        case Top::Exit: Fail(QStringLiteral("Ctrl+Z did not end the game")); break;
        case Top::Close: Fail(QStringLiteral("closing the window did not end the game")); break;
        case Top::Right: {
            const Snapshot after = Take();
            if (!after.SameBoard(before) || after.beeps != before.beeps || after.sizePanel != before.sizePanel
                || after.wholePicture != before.wholePicture)
                Fail(QStringLiteral("a right click did something"));
            break;
        }
        // Clicks, drags and releases have no fixed result here, as it depends on what was hit.
        // They are judged by CheckState alone.
        default: break;
        }
    }

    void ExpectBlankedTiles(const QString& after)
    {
        for (int r = 1; r <= GridRows(); ++r)
            for (int c = 1; c <= GridColumns(); ++c)
                if (TileGrid[r][c]->Visible() || !TilePicture(r, c).isNull())
                    Fail(QStringLiteral("after %1 tile (%2,%3) is still shown or not blank").arg(after).arg(r).arg(c));
    }

    void CheckPictureChange(const Snapshot& before, const PictureFile& picture)
    {
        ++stats_[QStringLiteral("picture %1").arg(picture.label)];
        if (seen_.fileDialogs != 1) {
            Fail(QStringLiteral("Ctrl+C opened %1 file dialogs, not one").arg(seen_.fileDialogs));
            return;
        }
        const Snapshot after = Take();
        const int s = before.tileSize;
        // The divisions drop the remainder, so a strip that does not fill a tile is lost: 250 x
        // 170 at tile size 40 gives 6 x 4 tiles. At tile size 10, 170 x 150 gives 255 tiles and
        // fits, while 160 x 160 gives 256 and does not.
        const bool usable = picture.bitmap && BoardFits(picture.width / s, picture.height / s);
        if (picture.path.isEmpty() || !usable) {
            if (picture.path.isEmpty() && seen_.errorBoxes != 0) Fail(QStringLiteral("cancelling the file dialog reported an error"));
            if (!picture.path.isEmpty() && seen_.errorBoxes != 1)
                Fail(QStringLiteral("%1 at tile size %2 was not refused with one error report").arg(picture.label).arg(s));
            // A bitmap that decodes can be refused only for its number of tiles, so the report has
            // to give that reason. The other files may carry any error text.
            if (picture.bitmap && seen_.errorBoxes == 1 && !seen_.errorText.contains(QString::fromUtf8("조각의 수가 너무 많습니다")))
                Fail(QStringLiteral("%1 at tile size %2 was refused with \"%3\"").arg(picture.label).arg(s).arg(seen_.errorText));
            if (!after.SameBoard(before)) Fail(QStringLiteral("a refused picture changed the board"));
            // A refusal must not show tiles that were hidden either, for instance when the tile
            // size panel was open at the time.
            if (after.visible != before.visible) Fail(QStringLiteral("a refused picture changed which tiles are shown"));
            return;
        }
        ++stats_["picture changes"];
        pieceMode_ = true;
        if (seen_.errorBoxes != 0) Fail(QStringLiteral("%1 at tile size %2 was refused: \"%3\"").arg(picture.label).arg(s).arg(seen_.errorText));
        if (TileSize != s || ColCount != picture.width / s || RowCount != picture.height / s)
            Fail(QStringLiteral("%1 at tile size %2 made a board of %3 x %4 tiles of %5")
                     .arg(picture.label)
                     .arg(s)
                     .arg(int(ColCount))
                     .arg(int(RowCount))
                     .arg(int(TileSize)));
        if (!IsHome()) Fail(QStringLiteral("a new picture's board is not in home order"));
        for (int r = 1; r <= GridRows(); ++r)
            for (int c = 1; c <= GridColumns(); ++c)
                if (!TileGrid[r][c]->Visible()) Fail(QStringLiteral("a new picture left tile (%1,%2) hidden").arg(r).arg(c));
    }

    void CheckSizeChange(const Snapshot& before, const QString& text)
    {
        // With the panel closed Button1 has nothing to enter, so there is nothing to expect.
        if (!before.sizePanel) return;
        int v = 0;
        const bool number = tk::TryStrToInt(text, v);
        const int w = Form1->Image1->Picture().Width(), h = Form1->Image1->Picture().Height();
        const Snapshot after = Take();
        const QString what = QStringLiteral("tile size \"%1\"").arg(text);
        if (!number) {
            if (seen_.errorBoxes != 1) Fail(QStringLiteral("%1 was not reported as not a number").arg(what));
        } else if (seen_.errorBoxes != 0) {
            Fail(QStringLiteral("%1 gave an error report").arg(what));
        }
        // The order of the tests matters: v is known to be at least 10 before it divides, so a
        // size of 0 never gets that far.
        const bool good = number && v >= 10 && v <= 50 && v % 10 == 0 && BoardFits(w / v, h / v);
        if (!good) {
            ++stats_["tile size refused"];
            if (!after.SameBoard(before)) Fail(QStringLiteral("the refused %1 changed the board").arg(what));
            if (!after.sizePanel) Fail(QStringLiteral("the refused %1 closed the tile size panel").arg(what));
            // Text that is no number has been reported by the error box and needs no warning in
            // the panel. A number that is refused must leave the tiles blank and show the warning
            // that fits it.
            if (!number) return;
            ExpectBlankedTiles(what);
            // The three branches match the three ways to refuse a number: 0 or 60 is out of range,
            // 35 is no multiple of 10, and 10 on a 160 x 160 picture makes 256 tiles.
            if ((v < 10 || v > 50) && (!Form1->war_Small_Large->Visible() || Form1->Max_War->Visible()))
                Fail(QStringLiteral("%1 does not warn that the value is unsuitable").arg(what));
            else if (v >= 10 && v <= 50 && v % 10 != 0
                     && (!Form1->war10->Visible() || Form1->war_Small_Large->Visible() || Form1->Max_War->Visible()))
                Fail(QStringLiteral("%1 does not warn about multiples of 10").arg(what));
            else if (v >= 10 && v <= 50 && v % 10 == 0 && !Form1->Max_War->Visible())
                Fail(QStringLiteral("%1 does not warn about too many pieces").arg(what));
            return;
        }
        ++stats_["tile size changes"];
        pieceMode_ = true;
        if (TileSize != v || ColCount != w / v || RowCount != h / v)
            Fail(QStringLiteral("%1 made a board of %2 x %3 tiles of %4").arg(what).arg(int(ColCount)).arg(int(RowCount)).arg(int(TileSize)));
        if (after.sizePanel) Fail(QStringLiteral("%1 left the tile size panel open").arg(what));
        if (!Form1->Image1->Visible()) Fail(QStringLiteral("%1 left the picture hidden").arg(what));
        if (!IsHome()) Fail(QStringLiteral("%1 did not cut the board in home order").arg(what));
    }

    // What must hold between any two inputs.
    void CheckState()
    {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            Fail(QStringLiteral("the %1 is still open after the input").arg(DialogName(modal)));
            // Closed so that the game can still be shut down after the failure.
            modal->close();
            return;
        }
        // Also finds dialogs that are shown without being modal, which the test above does not
        // see.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible()) {
                Fail(QStringLiteral("the %1 is still shown after the input").arg(DialogName(w)));
                return;
            }
        if (BoardGuard.Busy()) Fail(QStringLiteral("the board is still %1 after the input").arg(ActivityName(BoardGuard.Current())));
        if (!BoardFits(ColCount, RowCount))
            Fail(QStringLiteral("the board has %1 x %2 tiles").arg(int(ColCount)).arg(int(RowCount)));
        // The loops below index the boards by the row and column counts, so they may run only once
        // these are known to fit.
        if (!failure_.isEmpty()) return;
        if (!BoardIsPermutation()) Fail(QStringLiteral("the board does not hold each tile once"));
        for (int r = 1; r <= RowCount; ++r)
            for (int c = 1; c <= ColCount; ++c)
                if (HomeBoard[r][c] != HomeNumber(r, c))
                    Fail(QStringLiteral("the home order of cell (%1,%2) is %3").arg(r).arg(c).arg(int(HomeBoard[r][c])));
        if (BlankValue() >= 1 && !BoardSolvable()) Fail(QStringLiteral("the board cannot be solved by legal moves"));
        if (!failure_.isEmpty() || tk::Application->Terminated()) return;
        if (!Form1->isVisible()) Fail(QStringLiteral("the window is gone though the game did not end"));
        CheckTiles();
    }

    void CheckTiles()
    {
        const int s = TileSize;
        const bool panel = Form1->Panel2->Visible();
        // Covers the whole grid and not just the board, because a smaller board that follows a
        // larger one must hide the tiles it no longer uses.
        for (int r = 1; r <= kGridSide; ++r)
            for (int c = 1; c <= kGridSide; ++c) {
                TMyImg* tile = TileGrid[r][c];
                const bool onBoard = r <= RowCount && c <= ColCount;
                if (!onBoard) {
                    if (tile->Visible()) Fail(QStringLiteral("tile (%1,%2) outside the board is shown").arg(r).arg(c));
                    continue;
                }
                if (tile->Row != r || tile->Col != c)
                    Fail(QStringLiteral("tile (%1,%2) thinks it is at (%3,%4)").arg(r).arg(c).arg(tile->Row).arg(tile->Col));
                if (!tile->Visible()) {
                    // Hidden on purpose while the tile size panel is open.
                    if (!panel) Fail(QStringLiteral("tile (%1,%2) is hidden with the tile size panel closed").arg(r).arg(c));
                    continue;
                }
                // At tile size 30 the tile in row 2, column 3 must stand exactly at x = 65, y =
                // 35. Any other place means that a slide was cut short or not put in order at its
                // end.
                if (tile->geometry() != QRect((c - 1) * s + 5, (r - 1) * s + 5, s, s) || tile->Stretch())
                    Fail(QStringLiteral("tile (%1,%2) stands at (%3,%4) %5 x %6")
                             .arg(r)
                             .arg(c)
                             .arg(tile->x())
                             .arg(tile->y())
                             .arg(tile->width())
                             .arg(tile->height()));
                if (!CellShowsItsTile(r, c, pieceMode_)) {
                    const int number = Board[r][c];
                    const QImage shown = TilePicture(r, c);
                    QString shows = QStringLiteral("another picture");
                    // Only for the report: finds out whose piece the cell shows, which tells a
                    // swapped picture from a foreign one. A failure here is rare enough for the
                    // slow comparison with each piece.
                    for (int n = 1; n <= BlankValue(); ++n)
                        if (shown == PieceOfTile(n)) shows = QStringLiteral("the piece of tile %1").arg(n);
                    if (shown.isNull()) shows = QStringLiteral("nothing");
                    Fail(QStringLiteral("cell (%1,%2) holds %3%4 but shows %5")
                             .arg(r)
                             .arg(c)
                             .arg(number)
                             .arg(number == BlankValue() ? QStringLiteral(" (the blank)") : QString())
                             .arg(shows));
                }
                if (!failure_.isEmpty()) return;
            }
        if (!panel && failure_.isEmpty()) {
            // With every tile in view, the fixture's own comparison must agree.
            QString why;
            if (!TilesMatchBoard(pieceMode_, &why)) Fail(QStringLiteral("the tiles do not match the board: %1").arg(why));
        }
    }

    void PrintSummary(double seconds)
    {
        QString text = QStringLiteral("soak: seed %1, %2 inputs (%3 top-level) in %4 s, %5 inputs/s, %6 windows, %7 dialogs\n")
                           .arg(seed_)
                           .arg(done_)
                           .arg(topIndex_.load())
                           .arg(seconds, 0, 'f', 1)
                           .arg(seconds > 0 ? done_ / seconds : 0.0, 0, 'f', 0)
                           .arg(windows_.load())
                           .arg(dialogs_);
        // The counters come out sorted by name, as the map keeps them. They show whether the rare
        // situations were reached at all in this run.
        for (const auto& [name, count] : stats_) text += QStringLiteral("  %1: %2\n").arg(name).arg(count);
        std::fprintf(stdout, "%s", text.toLocal8Bit().constData());
        std::fflush(stdout);
    }

    // ------------------------------------------------------------ state

    struct Armed {
        std::unique_ptr<ModalAnswer> answer;
        std::shared_ptr<bool> used;
        QElapsedTimer since;
    };
    // The dialogs one top-level input has opened.
    struct Seen {
        int fileDialogs = 0, errorBoxes = 0, completions = 0;
        QString errorText;
        bool endsGame = false;
    };

    const quint64 seed_;
    const int target_;
    InputLog log_;
    // Shared by the top-level input, the nested ones and the shuffle's seeding, all on the main
    // thread.
    std::mt19937_64 rng_;
    std::vector<PictureFile> pictures_;
    int goodPictures_ = 0;
    // The main thread's own count. inputsDone_ is its copy for the watchdog, so Input has to
    // update both.
    int done_ = 0;
    std::atomic<int> inputsDone_{0};
    // Read by the watchdog's thread too.
    std::atomic<int> topIndex_{0};
    std::atomic<int> windows_{0};
    std::atomic<int> period_{0};
    int dialogs_ = 0;
    bool pieceMode_ = true;  // the blank's cell may show its own corner piece
    ArrowExpectation arrow_;
    QString failure_;
    // Hands the chosen path from the picture command to the answer of the file dialog. Empty means
    // cancel.
    QString plannedFile_;
    Seen seen_;
    std::vector<Armed> answers_;
    // QPointers, so a destroyed dialog reads as null.
    std::vector<QPointer<QWidget>> answered_;
    std::map<QString, int> stats_;

    bool pressPending_ = false;
    QPoint pressAt_;
    QPointer<QWidget> pressTarget_;

    QTimer nest_;
    bool inTop_ = false, inNested_ = false;
    int budget_ = 0, skip_ = 0, maxSkip_ = 0, idleStreak_ = 0, modalInputs_ = 0;
    QPointer<QWidget> lastModal_, sweptModal_;
    QElapsedTimer sweptSince_;

    // Declared after all that Report reads. Members are destroyed in reverse order, so its thread
    // has been joined before the log and the counters go.
    Watchdog watchdog_;
    SeededShuffle shuffle_;
};

}  // namespace

namespace {
// Kept so that the other messages can be passed on and the handler put back after the run.
QtMessageHandler previousHandler = nullptr;

// The offscreen platform says this on every resize of the window.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
    if (previousHandler) previousHandler(type, context, message);
}
}  // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void soak()
    {
        bool ok = false;
        quint64 seed = qEnvironmentVariable("JOGAK_SOAK_SEED").trimmed().toULongLong(&ok);
        // The remainder keeps a seed taken from the clock to at most 12 digits, short enough to
        // type again. A given seed is used as it is.
        if (!ok) seed = quint64(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000000000ULL;
        int inputs = qEnvironmentVariable("JOGAK_SOAK_INPUTS").trimmed().toInt(&ok);
        if (!ok || inputs <= 0) inputs = kDefaultInputs;
        const bool verbose = qEnvironmentVariableIntValue("JOGAK_SOAK_VERBOSE") != 0;
        // Printed and flushed before anything else is done, so the seed is known even if the
        // process dies without a report.
        std::fprintf(stdout, "soak seed %llu (replay with JOGAK_SOAK_SEED=%llu), %d inputs\n", (unsigned long long)seed,
                     (unsigned long long)seed, inputs);
        std::fflush(stdout);
        // Created before the session and so removed after it, as the pictures are read from this
        // folder throughout.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        previousHandler = qInstallMessageHandler(QuietHandler);
        QString failure;
        {
            // The inner block ends the session's timer and watchdog thread before the message
            // handler is put back.
            Soak soak(seed, inputs, verbose, folder.path());
            failure = soak.Run();
        }
        qInstallMessageHandler(previousHandler);
        // The report begins with a line break, so section 0 is empty. Sections 1 and 2 are the
        // failure and the line with the seed; the full report has already been printed by Fail.
        QVERIFY2(failure.isEmpty(), qPrintable(failure.section(QLatin1Char('\n'), 1, 2)));
    }
};

// A long run is no hang: the soak's own watchdog reports one input that takes too long.
// Qt Test would otherwise end the whole run after five minutes, with no report of the
// soak's, unless QTEST_FUNCTION_TIMEOUT already sets a limit (as CTest's does).
const bool wholeRunUnlimited = [] {
    // Runs while the program's globals are initialised, before main, so the variable is in place
    // when Qt Test reads it. A value that is already set is left alone.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(INT_MAX));
    return true;
}();

QTEST_MAIN(SoakTest)
#include "test_soak.moc"
