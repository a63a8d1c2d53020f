// The soak's session with the running game, in parts: the seeded player and its top-level
// inputs (driver.cpp), where its pointer lands (pointer.cpp), the inputs it makes inside the
// game's own message processing (nested.cpp), its answers to dialogs (dialogs.cpp), what
// must hold after every input (invariants.cpp), the record of inputs that lets a failure be
// replayed (record.cpp), and the solver it plays towards home with (solver.cpp).
#pragma once

#include "game_fixture.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace soak {

constexpr int kDefaultInputs = 10000;
// One input, with everything nested inside it, may take this long before the run is
// declared hung.
constexpr int kInputLimitMs = 20000;
// A dialog in front with its focus on a control, still open after this many passes of the
// soak's timer through the message loop, is a dialog left open: its answer comes within a
// pass or two.
constexpr int kDialogPasses = 200;
// More passes of the message loop than this in a row, inside an input, with the board idle
// and no dialog open, are a handler processing messages unguarded.
constexpr int kIdlePasses = 6;

// Spreads a seed's bits, so that near seeds give unrelated draws.
quint64 Mix(quint64 x);

// ---------------------------------------------------------------- the record of inputs

// The last inputs and answers, readable from the watchdog's thread.
class InputLog {
public:
    explicit InputLog(bool verbose) : verbose_(verbose) {}

    void Add(const QString& line);
    std::string Last() const;

private:
    static constexpr size_t kKept = 60;
    const bool verbose_;
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
};

// Ends the run with the report when one input takes too long: the game hangs, or a loop
// of it never ends. It runs on a thread of its own, as the main one may be stuck.
class Watchdog {
public:
    Watchdog(int limitMs, std::function<std::string()> report);
    ~Watchdog();
    void Begin() { started_.store(Now()); }
    void End() { started_.store(-1); }

private:
    static long long Now();
    void Watch();

    const int limitMs_;
    const std::function<std::string()> report_;
    std::atomic<long long> started_{-1};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;  // last: it starts watching once everything above exists
};

// ---------------------------------------------------------------- the shuffle's draws

// The shuffle draws from the session's seed, so a seed replays the same shuffles.
class SeededShuffle : public TShuffleRandom {
public:
    explicit SeededShuffle(std::function<std::uint32_t()> next) : next_(std::move(next)) {}
    void Seed() override { engine_.seed(next_()); }

private:
    std::function<std::uint32_t()> next_;
};

// ---------------------------------------------------------------- a player who can solve

// How many positions the soak's searches for a way home may look at: a budget that does not
// depend on the machine's speed, so that a seed replays the same game.
constexpr long long kSolverNodes = 40000;

// The first move of a shortest way home, by the game's own solver over the board as it is,
// within kSolverNodes positions: the tile to click, as its row and column; false when no way
// home was proven within them or the board has no moves.
bool FirstMoveHome(int& row, int& column);

// ---------------------------------------------------------------- what the player sees

struct PictureFile {
    QString label;
    QString path;  // empty: the dialog is cancelled
    bool bitmap;   // decodes as a bitmap of width x height
    int width, height;
};

// What the player can observe of the game, to compare before and after an input.
struct Snapshot {
    int tileSize = 0, rows = 0, columns = 0;
    std::vector<int> board;
    std::vector<char> visible;  // the board's tiles
    bool wholePicture = false, sizePanel = false, terminated = false;
    int beeps = 0;

    bool SameBoard(const Snapshot& o) const
    {
        return tileSize == o.tileSize && rows == o.rows && columns == o.columns && board == o.board;
    }
};

Snapshot Take();
bool IsHome();
QString ActivityName(TActivity activity);
QString DialogName(const QWidget* modal);

// ---------------------------------------------------------------- the session

class Soak {
public:
    Soak(quint64 seed, int inputs, bool verbose, const QString& folder);

    // Runs the whole session; the report of the first failure, or nothing.
    QString Run();

private:
    enum class Top {
        Solve,
        Next,
        Tile,
        Point,
        Start,
        Restart,
        Whole,
        Picture,
        Cut,
        Size,
        Exit,
        Double,
        Right,
        Drag,
        Close,
        Release,
        Arrow,
        Hint,
        Undo,
        Redo
    };

    // What an arrow key at the top must do when nothing comes in between: the tile beyond
    // the blank moves into it; at the edge of the board, or before a game, one beep.
    struct ArrowExpectation {
        bool panel = false, beep = false;
        std::vector<int> board;
        int inputs = 0;
    };
    // What a letter key at the top (the hint, undo, redo) must do when nothing comes in
    // between: one move of some tile next to the blank; before a game, on a whole picture
    // (the hint) or with nothing to undo or redo, one beep.
    struct HintExpectation {
        QString key;
        bool panel = false, beep = false;
        std::vector<int> board;
        int columns = 0;
        int inputs = 0;
    };

    // ------------------------------------------------------------ randomness (driver.cpp)

    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    template <class T>
    T Pick(const std::vector<T>& from)
    {
        return from[size_t(Uniform(0, int(from.size()) - 1))];
    }
    // Index into weights, drawn in proportion to them.
    int Weighted(const std::vector<int>& weights);

    // ------------------------------------------------------------ the session and top-level input (driver.cpp)

    void MakePictures(const QString& folder);
    void Fresh();
    // The player brings the game's window to the front before the next input.
    void ActivateGame();
    static const std::vector<QString>& SizeTexts();
    void TypeSize(const QString& text);
    // Button1 pressed by a click on it, by Tab from the edit box and Space, or by its click().
    void PressButton1(const QString& prefix);
    Top ChooseTop();
    void TopInput();
    // A click anywhere in view; one that lands on Button1 enters the tile size in Edit1,
    // which is then checked as such.
    void ClickPoint(Top& kind, QString& sizeText);
    // An arrow key (0 left, 1 right, 2 up, 3 down), now and then the keypad's, pressed
    // through the window as the player does, or sent straight to the window's focused control.
    // k from 0 to 3 an arrow key (Left, Right, Up, Down), 4 the hint key.
    void PressArrow(int k);
    void Shortcut(char key);

    // ------------------------------------------------------------ the window and the pointer (pointer.cpp)

    static bool ShortcutsReachGame();
    QWidget* Viewport() const;
    // Scrolls the window, as the player would, until the point of the surface is in view;
    // false when it cannot be brought into view.
    bool BringIntoView(QPoint onSurface);
    bool InView(QPoint onSurface) const;
    QPoint RandomPointInView();
    // The middle of a board cell on the surface, whatever the tile there is doing now.
    QPoint CellPoint(int row, int column) const;
    QWidget* WidgetAt(QPoint onSurface) const;
    QPoint InWindow(QPoint onSurface) const;
    // The left button goes down now and comes up with a later input, perhaps after a
    // slide has ended or a dialog has opened in between.
    void Press(QPoint at);
    void Release(QPoint at);
    // Where the pending press comes up: mostly where it went down.
    QPoint ReleasePoint();
    // Whether the button coming up there completes a click of Button1.
    bool ReleaseClicksButton1(QPoint at) const;
    void DoubleClick(QPoint at);
    void RightClick(QPoint at);
    // A short name for what a click lands on.
    static QString Describe(QWidget* w);
    // A tile next to the blank, at random.
    bool NextToBlank(int& row, int& column);
    bool RandomCell(int& row, int& column);
    // The middle of a board cell in view, or any point in view.
    QPoint RandomCellOrPoint();

    // ------------------------------------------------------------ nested input (nested.cpp)

    void ArmNesting();
    int NextInterval();
    void OnNestTimer();
    // Input while a dialog is up reaches nothing behind it.
    void InputOverDialog(QWidget* modal);
    // Input in the middle of a slide, a shuffle or a build.
    void InputWhileBusy(TActivity activity);

    // ------------------------------------------------------------ dialogs (dialogs.cpp)

    // Keeps one answer armed for whatever dialog opens next.
    void ArmAnswer();
    // Answers a dialog as the player would; false for one already answered that has not
    // closed yet.
    bool Answer(QWidget* modal);
    // The completion is only ever offered on a solved board, with the picture whole.
    void CheckCompletion();
    // A dialog nobody answers would hang the run: it is reported and closed.
    void Sweep(QWidget* modal);

    // ------------------------------------------------------------ what must hold (invariants.cpp)

    // What a click on a widget does while the board is busy: the board and its margins
    // refuse with one beep, except that a tile clicked during the player's own slide
    // waits its turn; the other controls take the click silently. -1: not known.
    int BeepsForClickWhileBusy(QWidget* target, TActivity activity) const;
    void ExpectRefused(const Snapshot& before, bool reaches, const QString& what, TActivity activity);
    ArrowExpectation ExpectArrow(int k);
    // k: 4 the hint, 5 undo, 6 redo, as PressArrow numbers them.
    HintExpectation ExpectHint(int k);
    void CheckHint(const Snapshot& before);
    // What the command at the top must have done, seen from outside.
    void CheckExpected(Top kind, const Snapshot& before, bool reaches, const PictureFile& picture,
                       const QString& sizeText);
    void ExpectBlankedTiles(const QString& after);
    void CheckPictureChange(const Snapshot& before, const PictureFile& picture);
    void CheckSizeChange(const Snapshot& before, const QString& text);
    // What must hold between any two inputs.
    void CheckState();
    void CheckTiles();

    // ------------------------------------------------------------ logging and failing (record.cpp)

    QString Where() const;
    void Input(const QString& what);
    void Note(const QString& what);
    QString Report(const QString& message) const;
    void Fail(const QString& message);
    void PrintSummary(double seconds);

    // ------------------------------------------------------------ state

    struct Armed {
        std::unique_ptr<testing::ModalAnswer> answer;
        std::shared_ptr<bool> used;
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
    std::mt19937_64 rng_;
    std::vector<PictureFile> pictures_;
    int goodPictures_ = 0;
    int done_ = 0;
    std::atomic<int> inputsDone_{0};
    // Read by the watchdog's thread too.
    std::atomic<int> topIndex_{0};
    std::atomic<int> windows_{0};
    std::atomic<int> period_{0};
    int dialogs_ = 0;
    bool pieceMode_ = true;  // the blank's cell may show its own corner piece
    ArrowExpectation arrow_;
    HintExpectation hint_;
    QString failure_;
    QString plannedFile_;
    Seen seen_;
    std::vector<Armed> answers_;
    std::vector<QPointer<QWidget>> answered_;
    std::map<QString, int> stats_;

    bool pressPending_ = false;
    QPoint pressAt_;
    QPointer<QWidget> pressTarget_;

    QTimer nest_;
    bool inTop_ = false, inNested_ = false;
    int budget_ = 0, skip_ = 0, maxSkip_ = 0, idleStreak_ = 0, modalInputs_ = 0;
    QPointer<QWidget> lastModal_, sweptModal_;
    int sweptPasses_ = 0;

    Watchdog watchdog_;
    SeededShuffle shuffle_;
};

}  // namespace soak
