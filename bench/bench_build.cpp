// How the cost of building the board grows with the number of tiles.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_build [ROUNDS]
//   QT_QPA_PLATFORM=xcb       build-bench/bench/bench_build [ROUNDS]   (on an X server)
//
// The main window's picture is replaced by one of 50 x 50, 200 x 200, 400 x 400 and
// 850 x 750 pixels and the board built from it at 50-pixel tiles: 1, 16, 64 and 255 tiles.
// The build handles pending messages after every tile, so what it costs depends on whether
// the window is on screen; each board is built with the window shown (the case that
// matters) and hidden; the window is first given the size the game gives it for the
// picture, so that the whole board is on screen. Round after round every size and both states take their turn, so
// drift in the machine's speed falls on all of them; the medians of ROUNDS (9 unless told)
// are reported, per board and per tile.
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
#include <vector>

namespace {

using bench::Median;

using Clock = std::chrono::steady_clock;

void Shown(bool shown)
{
    if (shown && !Form1->isVisible()) {
        Form1->Show();
        (void)QTest::qWaitForWindowExposed(Form1);
    } else if (!shown && Form1->isVisible()) {
        Form1->hide();
    }
    QTest::qWait(30);
}

// Counts every paint event of the program while armed.
class PaintCounter : public QObject {
public:
    bool armed = false;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (armed && event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

struct Size {
    Size(int width, int height) : w(width), h(height) {}
    int w, h;
    int tiles = 0;
    QImage picture;
    std::vector<double> ms[2];   // [hidden, shown]
    std::vector<double> paints;  // paint events during a build with the window shown
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    testing::OpenGameWindows(0, true);

    std::vector<Size> sizes = {{50, 50}, {200, 200}, {400, 400}, {850, 750}};
    for (Size& s : sizes) s.picture = testing::PatternImage(s.w, s.h);

    PaintCounter counter;
    app.installEventFilter(&counter);
    bool wrongCount = false;
    // One warm-up round, then the measured ones.
    for (int round = 0; round <= rounds; ++round) {
        for (Size& s : sizes) {
            for (int state = 1; state >= 0; --state) {
                const bool shown = (round % 2 == 0) ? state == 1 : state == 0;
                Shown(shown);
                TileSize = 50;
                Form1->Image1->SetBitmap(s.picture);
                // The window as the game sizes it for a new picture, so the whole board is on
                // screen while it is built.
                Form1->SetWidth((s.w / 50) * 50 + 10 + 18);
                Form1->SetHeight((s.h / 50) * 50 + 40);
                QTest::qWait(20);
                counter.paints = 0;
                counter.armed = true;
                const auto t0 = Clock::now();
                Form1->BuildBoard();
                const auto t1 = Clock::now();
                counter.armed = false;
                if (round > 0 && shown) s.paints.push_back(counter.paints);
                s.tiles = int(RowCount) * int(ColCount);
                if (round > 0)
                    s.ms[shown ? 1 : 0].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
        }
    }
    for (const Size& s : sizes)
        if (s.tiles != (s.w / 50) * (s.h / 50)) wrongCount = true;

    printf("board build at 50-pixel tiles on the %s platform, %d rounds, interleaved; medians\n",
           qPrintable(QGuiApplication::platformName()), rounds);
    printf("%-10s %6s %12s %13s %12s %8s %12s %14s\n", "picture", "tiles", "shown (ms)", "per tile (ms)", "vs 16 tiles",
           "paints", "hidden (ms)", "per tile (ms)");
    double per16 = 0;
    for (const Size& s : sizes)
        if (s.tiles == 16) per16 = Median(s.ms[1]) / 16;
    for (const Size& s : sizes) {
        const double shown = Median(s.ms[1]), hidden = Median(s.ms[0]);
        char picture[24];
        snprintf(picture, sizeof picture, "%dx%d", s.w, s.h);
        printf("%-10s %6d %12.2f %13.3f %12.2f %8.0f %12.2f %14.3f\n", picture, s.tiles, shown, shown / s.tiles,
               per16 > 0 ? (shown / s.tiles) / per16 : 0.0, Median(s.paints), hidden, hidden / s.tiles);
    }
    printf(
        "vs 16 tiles: the cost of one tile against its cost on the 16-tile board (1.00 = linear growth);\n"
        "paints: paint events of all widgets during a build with the window shown\n");
    if (wrongCount) printf("warning: a board did not get the expected number of tiles\n");
    testing::CloseGameWindows();
    return 0;
}
