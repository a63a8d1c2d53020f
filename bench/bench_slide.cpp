// How a tile's slide and the corner tile's vanishing play on screen at the real pace of
// one pixel every 4 ms: how long they take, whether every step is painted, and how much
// of one core the game spends meanwhile.
//
//   QT_QPA_PLATFORM=xcb       build-bench/bench/bench_slide [ROUNDS]   (on an X server)
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_slide [ROUNDS]
//
// Each motion is played ROUNDS times (9 unless told) and the medians are reported. A slide
// goes back and forth over the bottom row: the tile left of the blank slides right, the
// board records the move, then the same picture slides back left. Paint events of the
// moving tile are counted by an event filter while the motion runs; a step shows when the
// tile is painted at its new place, so the count of distinct places painted is reported
// beside the raw count. CPU time is the whole process's, read from
// CLOCK_PROCESS_CPUTIME_ID; with BENCH_XVFB_PID set, the X server's is read as well.
#include "bench_support.h"
#include "game_fixture.h"
#include "main/main.h"
#include "toolkit/application.h"

#include <QApplication>
#include <QEvent>
#include <QStyleFactory>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using bench::Median;
using bench::OwnCpuMs;
using bench::ProcessCpuMs;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Counts the paint events of one widget, with where it stood and when.
class PaintCounter : public QObject {
public:
    void Watch(QWidget* widget)
    {
        if (watched_.insert(widget).second) widget->installEventFilter(this);
    }
    void Arm(QWidget* target)
    {
        target_ = target;
        places_.clear();
        shown_.clear();
        times_.clear();
        paints_ = 0;
        others_ = 0;
    }
    void Disarm() { target_ = nullptr; }
    int Paints() const { return paints_; }
    int OtherPaints() const { return others_; }
    // The places at which the tile itself was painted.
    int DistinctPlaces() const { return Distinct(false); }
    // The places the screen showed it at: painted by itself or by its parent.
    int DistinctShown() const { return Distinct(true); }
    // The longest wait between two paints of the target.
    double LongestGapMs() const
    {
        double gap = 0;
        for (size_t i = 1; i < times_.size(); ++i) gap = std::max(gap, Ms(times_[i] - times_[i - 1]));
        return gap;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && target_) {
            if (watched == target_) {
                ++paints_;
                places_.push_back(target_->geometry());
                times_.push_back(Clock::now());
            } else if (watched == target_->parentWidget()) {
                // What the parent paints shows where the tile is now too (a tile shrunk to
                // nothing is shown by the parent alone).
                shown_.push_back(target_->geometry());
            } else {
                ++others_;
            }
        }
        return false;
    }

private:
    int Distinct(bool withParent) const
    {
        std::set<std::tuple<int, int, int, int>> distinct;
        for (const QRect& r : places_) distinct.insert({r.x(), r.y(), r.width(), r.height()});
        if (withParent)
            for (const QRect& r : shown_) distinct.insert({r.x(), r.y(), r.width(), r.height()});
        return int(distinct.size());
    }
    std::set<QWidget*> watched_;
    QWidget* target_ = nullptr;
    int paints_ = 0;
    int others_ = 0;
    std::vector<QRect> places_, shown_;
    std::vector<Clock::time_point> times_;
};

// Lets every pending repaint and window message go through before a motion starts.
void Settle() { QTest::qWait(40); }

struct Figures {
    std::vector<double> wall, cpu, xcpu, paints, places, shown, others, gap;
};

struct Row {
    const char* name;
    int steps;
    Figures f;
};

template <class Motion>
void Measure(PaintCounter& counter, QWidget* target, Figures& f, Motion motion, long xserver)
{
    Settle();
    counter.Arm(target);
    const double x0 = ProcessCpuMs(xserver);
    const double c0 = OwnCpuMs();
    const auto t0 = Clock::now();
    motion();
    const auto t1 = Clock::now();
    const double c1 = OwnCpuMs();
    const double x1 = ProcessCpuMs(xserver);
    counter.Disarm();
    const double wall = Ms(t1 - t0);
    f.wall.push_back(wall);
    f.cpu.push_back(100.0 * (c1 - c0) / wall);
    if (x0 >= 0 && x1 >= 0) f.xcpu.push_back(100.0 * (x1 - x0) / wall);
    f.paints.push_back(counter.Paints());
    f.places.push_back(counter.DistinctPlaces());
    f.shown.push_back(counter.DistinctShown());
    f.others.push_back(counter.OtherPaints());
    f.gap.push_back(counter.LongestGapMs());
}

void WatchBoard(PaintCounter& counter)
{
    counter.Watch(Form1->Panel1);
    for (int r = 1; r <= GridRows(); ++r)
        for (int c = 1; c <= GridColumns(); ++c) counter.Watch(TileGrid[r][c]);
}

// Back and forth along the bottom row: (R, C-1) right into the blank at (R, C), then the
// picture back left from (R, C) into the blank now at (R, C-1).
void Slides(PaintCounter& counter, Figures& f, int rounds, long xserver)
{
    const auto R = std::uint8_t(RowCount), C = std::uint8_t(ColCount);
    // As at the start of a game: the corner cell is the blank and shows nothing.
    Form1->ReStartClick();
    CornerTile()->SetPicture(Form1->Blank_Image->Picture());
    for (int i = 0; i < rounds; ++i) {
        const bool right = i % 2 == 0;
        const std::uint8_t column = right ? std::uint8_t(C - 1) : C;
        const std::uint8_t direction = right ? board::DirRight : board::DirLeft;
        Measure(
            counter, TileGrid[R][column], f,
            [&] {
                // As the player's click does it.
                TBoardGuard::Scope sliding(TActivity::PlayerSlide);
                SlideTile(R, column, direction);
                SwapBoardCells(R, column, direction);
            },
            xserver);
    }
    Form1->ReStartClick();
}

void Vanishes(PaintCounter& counter, Figures& f, int rounds, long xserver)
{
    for (int i = 0; i < rounds; ++i) {
        Form1->ReStartClick();
        Measure(
            counter, CornerTile(), f, [] { VanishCornerTile(); }, xserver);
    }
    Form1->ReStartClick();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const char* xvfb = getenv("BENCH_XVFB_PID");
    const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    const long xserver = (onX && xvfb) ? atol(xvfb) : 0;

    const int periodUs = int(tk::kAnimationStepPeriod.count());
    testing::OpenGameWindows(periodUs, true);
    const double period = periodUs / 1000.0;

    PaintCounter counter;
    std::vector<Row> rows;

    // The board the game starts with: 50-pixel tiles.
    WatchBoard(counter);
    rows.push_back({"slide 50 px", int(TileSize), {}});
    Slides(counter, rows.back().f, rounds, xserver);
    rows.push_back({"vanish", int(TileSize) / 2, {}});
    Vanishes(counter, rows.back().f, rounds, xserver);

    // 10-pixel tiles: the default picture would make 400 pieces, too many, so a 100 x 100
    // picture is cut into 10 x 10 tiles through the size panel's button.
    Form1->Image1->SetBitmap(testing::PatternImage(100, 100));
    Form1->Edit1->SetText(QStringLiteral("10"));
    Form1->Button1Click();
    if (TileSize == 10) {
        WatchBoard(counter);
        rows.push_back({"slide 10 px", int(TileSize), {}});
        Slides(counter, rows.back().f, rounds, xserver);
    } else {
        fprintf(stderr, "the board could not be cut into 10-pixel tiles; that slide is left out\n");
    }

    printf("slide and vanish on the %s platform, one step every %.1f ms, %d motions each; medians\n",
           qPrintable(QGuiApplication::platformName()), period, rounds);
    printf("%-12s %5s %9s %8s %6s %7s %7s %6s %8s %7s %6s %8s %6s\n", "motion", "steps", "time(ms)", "nominal", "ratio",
           "paints", "places", "shown", "shown/st", "others", "CPU%", "gap(ms)", "Xsrv%");
    bool allShown = true;
    for (const Row& row : rows) {
        const double nominal = row.steps * period;
        const double wall = Median(row.f.wall);
        const double shown = Median(row.f.shown);
        if (*std::min_element(row.f.shown.begin(), row.f.shown.end()) < row.steps) allShown = false;
        char xs[16] = "-";
        if (!row.f.xcpu.empty()) snprintf(xs, sizeof xs, "%.1f", Median(row.f.xcpu));
        printf("%-12s %5d %9.1f %8.1f %6.3f %7.0f %7.0f %6.0f %8.2f %7.0f %6.1f %8.1f %6s\n", row.name, row.steps, wall,
               nominal, wall / nominal, Median(row.f.paints), Median(row.f.places), shown, shown / row.steps,
               Median(row.f.others), Median(row.f.cpu), Median(row.f.gap), xs);
    }
    printf(
        "paints: paint events of the moving tile; places: distinct places it was painted at; shown: distinct\n"
        "places the screen showed it at (painted by itself or by the panel under it); others: paints of the\n"
        "other tiles; gap: the longest wait between two paints of the tile; Xsrv%%: the X server's CPU\n");
    printf(
        "targets: time within 10 %% of nominal (ratio 0.90 to 1.10); every step painted (shown / steps = 1);"
        " CPU <= 25 %% of one core\n");
    for (const Row& row : rows) {
        const double ratio = Median(row.f.wall) / (row.steps * period);
        const double cpu = Median(row.f.cpu);
        const int fewest = int(*std::min_element(row.f.shown.begin(), row.f.shown.end()));
        printf("  %-12s time %s, %s, CPU %s\n", row.name, (ratio >= 0.9 && ratio <= 1.1) ? "ok" : "MISSED",
               fewest >= row.steps ? "every step painted" : "NOT every step painted", cpu <= 25.0 ? "ok" : "MISSED");
    }
    if (!allShown) printf("warning: in some motions not every step was painted\n");
    testing::CloseGameWindows();
    return 0;
}
