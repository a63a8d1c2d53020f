// The seeded player: the session, its pictures and its inputs at the top.
#include "soak.h"

#include "toolkit/application.h"

#include <QApplication>
#include <QFile>
#include <QtTest>
#include <chrono>

using namespace testing;

namespace soak {

// The shuffle generator draws from rng_ at the moment the game asks, not here, so the game's
// shuffles and the player's choices share one stream and the same seed gives both again. rng_
// itself is seeded only in Run.
Soak::Soak(quint64 seed, int inputs, bool verbose, const QString& folder)
    : seed_(seed),
      target_(inputs),
      log_(verbose),
      watchdog_(kInputLimitMs,
                [this] { return Report("an input took longer than 20 s: the game hangs").toStdString(); }),
      shuffle_([this] { return std::uint32_t(rng_()); })
{
    MakePictures(folder);
    // The timer repeats, so one long slide can take more than one nested input; TopInput stops it
    // once its own input is over.
    nest_.setSingleShot(false);
    QObject::connect(&nest_, &QTimer::timeout, [this] { OnNestTimer(); });
}

// Plays top inputs until done_ reaches the target or a failure is recorded, and returns that
// failure, empty if there was none. The target is looked at only between top inputs, so inputs
// nested in the last one can carry the count past it.
QString Soak::Run()
{
    QElapsedTimer clock;
    clock.start();
    // The game is given the address of a member, so it has to be taken back below before this
    // object goes away.
    SetShuffleRandom(&shuffle_);
    // The same seed must play the same game: the hint may not depend on the machine's speed.
    SetHintNodeBudget(kSolverNodes);
    rng_.seed(Mix(seed_));
    Fresh();
    while (done_ < target_ && failure_.isEmpty()) {
        // Reseeding from the seed and the input's index keeps each top input's choices independent
        // of how many random numbers the earlier ones used up. At index 0 the generator starts
        // from Mix(seed_ ^ Mix(1)).
        rng_.seed(Mix(seed_ ^ Mix(quint64(topIndex_.load()) + 1)));
        ++topIndex_;
        if (Chance(0.04)) {
            period_ = Pick(std::vector<int>{0, 0, 200, 200, 500});
            tk::SetAnimationStepPeriod(std::chrono::microseconds(period_.load()));
            Note(QStringLiteral("animation step period %1 us").arg(period_.load()));
        }
        // The time limit covers the input and its checks, not the opening of a new window below.
        watchdog_.Begin();
        TopInput();
        watchdog_.End();
        // A game that ended properly is replaced by a new one and play goes on. After a failure
        // the windows are left for the cleanup below, as the loop ends anyway.
        if (failure_.isEmpty() && tk::Application->Terminated()) {
            CloseGameWindows();
            Fresh();
        }
    }
    const double seconds = clock.elapsed() / 1000.0;
    SetShuffleRandom(nullptr);
    SetHintNodeBudget(0);
    CloseGameWindows();
    PrintSummary(seconds);
    return failure_;
}

// Picks an index with odds in proportion to its weight by walking x down the list. With {45, 25,
// 30} and x = 50, 50 is not below 45, x becomes 5, and 5 < 25 gives index 1. The weights must add
// up to at least 1; an entry of weight 0 is never picked by the loop.
int Soak::Weighted(const std::vector<int>& weights)
{
    int total = 0;
    for (int w : weights) total += w;
    int x = Uniform(0, total - 1);
    for (size_t i = 0; i < weights.size(); ++i) {
        if (x < weights[i]) return int(i);
        x -= weights[i];
    }
    return int(weights.size()) - 1;
}

// Fills pictures_ in two runs, usable bitmaps first and files to be refused after them. TopInput
// picks from either run by splitting at goodPictures_, so a new bitmap belongs in the sizes table
// and a bad file after the count is taken.
void Soak::MakePictures(const QString& folder)
{
    const struct {
        int w, h;
    } sizes[] = {
        {100, 100},
        {250, 170},
        {40, 300},
        {30, 30},
        {1600, 50},
        {200, 200},
        {50, 50},
        // At tile size 10: 255 tiles, the most a board holds; 256, one too many; 30 columns.
        {170, 150},
        {160, 160},
        {300, 10},
    };
    for (const auto& s : sizes) {
        const QString path = QStringLiteral("%1/picture_%2x%3.bmp").arg(folder).arg(s.w).arg(s.h);
        WriteBitmap(path, s.w, s.h);
        pictures_.push_back({QStringLiteral("%1x%2.bmp").arg(s.w).arg(s.h), path, true, s.w, s.h});
    }
    goodPictures_ = int(pictures_.size());
    // The garbage has its own generator because this runs in the constructor, before Run seeds
    // rng_.
    std::mt19937 bytes{std::uint32_t(seed_)};
    auto write = [&](const QString& name, const QByteArray& data) {
        const QString path = folder + QLatin1Char('/') + name;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(data);
        pictures_.push_back({name, path, false, 0, 0});
    };
    QByteArray garbage("BM");
    for (int i = 0; i < 300; ++i) garbage.append(char(bytes() & 0xff));
    garbage[14] = char(0xff);  // no bitmap header is that long: never valid, whatever the seed
    garbage[15] = char(0xff);
    write(QStringLiteral("garbage.bmp"), garbage);
    {
        const QString whole = WriteBitmap(folder + QStringLiteral("/whole.bmp"), 120, 80);
        QFile file(whole);
        QByteArray data;
        if (file.open(QIODevice::ReadOnly)) data = file.readAll();
        // Keeps the two usual bitmap headers, 14 + 40 = 54 bytes, and half of what follows: a file
        // of 1054 bytes is cut to 554. The headers then promise more pixels than the file holds.
        write(QStringLiteral("truncated.bmp"), data.left(54 + (data.size() - 54) / 2));
        // These bytes are a complete bitmap under another extension. The entry is still marked as
        // no bitmap, so CheckPictureChange expects an error report for it.
        write(QStringLiteral("bitmap.png"), data);
    }
    write(QStringLiteral("empty.bmp"), QByteArray());
    {
        // The directory is well formed, but the 40 bytes it points to stay zero.
        QByteArray icon(6 + 16 + 40, '\0');
        icon[2] = 1;   // type: icon
        icon[4] = 1;   // one image
        icon[6] = 32;  // 32 x 32
        icon[7] = 32;
        icon[6 + 8] = 40;       // its length
        icon[6 + 12] = 6 + 16;  // and where it starts
        write(QStringLiteral("icon.ico"), icon);
    }
    // Nothing here creates this file; it stands for a name that cannot be opened.
    pictures_.push_back({QStringLiteral("missing.bmp"), folder + QStringLiteral("/missing.bmp"), false, 0, 0});
}

// Opens a new game and brings the player's own records in line with it. The windows must exist
// before a held button can be released over them.
void Soak::Fresh()
{
    OpenGameWindows(period_.load(), true);
    ActivateGame();
    if (pressPending_) {
        // The button held down over the closed window comes up over the margin of the new one.
        Release(QPoint(1, 1));
        Note(QStringLiteral("button released over the new window"));
    }
    // The player's own record of how the tiles should look, handed to CellShowsItsTile. Ctrl+S and
    // a Yes to the completion set it false; a restart, a new picture or a new tile size sets it
    // true. A command that changes the look must update it, or CheckTiles reports good tiles.
    pieceMode_ = true;
    ++windows_;
    Note(QStringLiteral("fresh window, step period %1 us").arg(period_.load()));
}

// Returns early when the window is already active, so the statistic counts real losses of
// activation.
void Soak::ActivateGame()
{
    if (QApplication::activeWindow() == Form1) return;
    Form1->activateWindow();
    QApplication::setActiveWindow(Form1);
    ++stats_["window reactivated"];
}

// Repeated texts are there to be picked more often. Which texts count as numbers is not decided
// here; CheckSizeChange asks the toolkit's own conversion.
const std::vector<QString>& Soak::SizeTexts()
{
    static const std::vector<QString> texts = {
        QStringLiteral("10"),  QStringLiteral("20"),  QStringLiteral("30"),  QStringLiteral("40"),
        QStringLiteral("50"),  QStringLiteral("35"),  QStringLiteral("60"),  QStringLiteral("-20"),
        QStringLiteral(" 30"), QStringLiteral("30 "), QStringLiteral(""),    QStringLiteral("$1E"),
        QStringLiteral("abc"), QStringLiteral("0"),   QStringLiteral("$32"), QStringLiteral("+40"),
        QStringLiteral("50"),  QStringLiteral("30"),  QStringLiteral("20"),  QStringLiteral("40")};
    return texts;
}

// Half the time the text is set at once, otherwise it is typed. Selecting all and pressing
// Backspace first keeps the typed keys from being added to the old text.
void Soak::TypeSize(const QString& text)
{
    tk::TEdit* edit = Form1->Edit1;
    if (Chance(0.5)) {
        edit->SetText(text);
        return;
    }
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Tries the chosen way and falls back to a direct click() when the mouse cannot reach the button
// or the focus does not take. Input is called only once a way is certain, so one press is recorded
// as one input.
void Soak::PressButton1(const QString& prefix)
{
    const QPoint at = Form1->Button1->mapTo(Form1->Surface(), Form1->Button1->rect().center());
    const int how = Weighted({45, 25, 30});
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

// A held button must come up before anything else is tried, and an open tile size panel draws
// extra size inputs.
Soak::Top Soak::ChooseTop()
{
    if (pressPending_) return Top::Release;
    if (Form1->Panel2->Visible() && Chance(0.4)) return Top::Size;
    static const Top kinds[] = {Top::Solve, Top::Next,    Top::Tile,  Top::Point, Top::Start,  Top::Restart,
                                Top::Whole, Top::Picture, Top::Cut,   Top::Exit,  Top::Double, Top::Right,
                                Top::Drag,  Top::Close,   Top::Arrow, Top::Hint,  Top::Undo,   Top::Redo};
    // Weights and kinds are matched by position, 18 of each, so they must be changed together. The
    // weights add up to 278: Close comes up about once in 278 draws. A draw of 90 passes 44 and
    // 36, leaves 10, and gives Tile.
    return kinds[Weighted({44, 36, 20, 24, 16, 8, 8, 18, 12, 2, 8, 3, 4, 1, 30, 24, 12, 8})];
}

// Plays one input from start to finish: record the state, arm the answers, act, drain the
// messages, then check. kind may change on the way, for instance when a click turns out to land on
// Button1, so that the check fits what was really done.
void Soak::TopInput()
{
    ActivateGame();
    seen_ = Seen();
    Top kind = ChooseTop();
    // Both are taken before the input, which can itself change the board, the focus or the open
    // panel.
    const Snapshot before = Take();
    const bool reaches = ShortcutsReachGame();
    PictureFile picture{};
    QString sizeText;
    // This must come before the input: a modal dialog runs its own message loop inside the call
    // that opened it, and that call returns only when the dialog has been answered.
    ArmAnswer();
    ArmNesting();
    inTop_ = true;
    switch (kind) {
    case Top::Solve:
    case Top::Next:
    case Top::Tile: {
        int row = 0, column = 0;
        bool found = false;
        // Solve falls back to a tile next to the blank and then to a random cell; Next skips the
        // first step and Tile the first two.
        if (kind == Top::Solve) found = FirstMoveHome(row, column);
        if (!found && kind != Top::Tile) found = NextToBlank(row, column);
        if (!found) found = RandomCell(row, column);
        if (!found || !TileGrid[row][column]->Visible()) {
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
            sizeText = Form1->Edit1->Text();
        }
        Input(QStringLiteral("%1 tile (%2,%3)")
                  .arg(kind == Top::Solve  ? QStringLiteral("solving click on")
                       : kind == Top::Next ? QStringLiteral("click next-to-blank")
                                           : QStringLiteral("click"))
                  .arg(row)
                  .arg(column));
        ClickTile(row, column);
        break;
    }
    case Top::Point:
        ClickPoint(kind, sizeText);
        break;
    case Top::Double: {
        const QPoint at = RandomCellOrPoint();
        QWidget* target = WidgetAt(at);
        // CheckExpected has no case for Double, so a tile size changed this way would go unchecked
        // and leave pieceMode_ out of date. A plain click takes its place.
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
        // An edit box answers a right click with a menu of its own, while the check for Right
        // expects that nothing happens.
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
        const QPoint to = RandomCellOrPoint();
        Input(QStringLiteral("drag from (%1,%2) on %3 to (%4,%5)")
                  .arg(from.x())
                  .arg(from.y())
                  .arg(Describe(pressTarget_))
                  .arg(to.x())
                  .arg(to.y()));
        // Asked between press and release, because the answer hangs on where the button went down.
        // The text is read now, as the release may already act on it.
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
        Input(QStringLiteral("release the button at (%1,%2), pressed on %3")
                  .arg(at.x())
                  .arg(at.y())
                  .arg(Describe(pressTarget_)));
        Release(at);
        break;
    }
    case Top::Close:
        Input(QStringLiteral("close the window"));
        Form1->close();
        break;
    case Top::Arrow: {
        const int k = Uniform(0, 3);
        arrow_ = ExpectArrow(k);
        arrow_.inputs = done_ + 1;  // the key's own, and nothing nested in its slide
        PressArrow(k);
        break;
    }
    case Top::Hint:
    case Top::Undo:
    case Top::Redo: {
        // The same numbers index the key tables in PressArrow, where 0 to 3 are the arrows, and
        // tell ExpectHint which command is meant.
        const int k = kind == Top::Hint ? 4 : kind == Top::Undo ? 5 : 6;
        hint_ = ExpectHint(k);
        hint_.inputs = done_ + 1;
        PressArrow(k);
        break;
    }
    case Top::Start:
        Shortcut('s');
        break;
    case Top::Restart:
        Shortcut('r');
        break;
    case Top::Whole:
        Shortcut('v');
        break;
    case Top::Cut:
        Shortcut('d');
        break;
    case Top::Exit:
        Shortcut('z');
        break;
    case Top::Picture: {
        // Of 100 draws, 8 cancel the dialog, 54 choose a usable bitmap and 38 a file to be
        // refused.
        const int r = Uniform(0, 99);
        if (r < 8)
            picture = {QStringLiteral("(cancel)"), QString(), false, 0, 0};
        else if (r < 62)
            picture = Pick(std::vector<PictureFile>(pictures_.begin(), pictures_.begin() + goodPictures_));
        else
            picture = Pick(std::vector<PictureFile>(pictures_.begin() + goodPictures_, pictures_.end()));
        // Set before the key goes out, since Answer reads it while the file dialog is open. An
        // empty path means cancel.
        plannedFile_ = picture.path;
        Input(QStringLiteral("Ctrl+C, choosing %1").arg(picture.label));
        CtrlKey('c');
        break;
    }
    case Top::Size: {
        sizeText = Pick(SizeTexts());
        TypeSize(sizeText);
        // Read back from the box, so the check judges the text the game will really see.
        sizeText = Form1->Edit1->Text();
        PressButton1(QStringLiteral("tile size \"%1\", ").arg(sizeText));
        break;
    }
    }
    inTop_ = false;
    // Stopped before the messages are drained, so that no further input is nested in the drain.
    nest_.stop();
    // The player's own message loop between two inputs.
    QCoreApplication::processEvents();
    // Without a running event loop processEvents leaves deleteLater objects alone, so their
    // deletion is sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only after the drain, so that a dialog opened late still finds an answer.
    answers_.clear();
    if (!failure_.isEmpty()) return;
    // CheckExpected goes first because it updates pieceMode_, which CheckState then uses to judge
    // the tiles.
    CheckExpected(kind, before, reaches, picture, sizeText);
    if (failure_.isEmpty()) CheckState();
}

// Rewrites the caller's kind, and the size text if the point is on Button1, so a fallback click is
// checked as what it became.
void Soak::ClickPoint(Top& kind, QString& sizeText)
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

void Soak::PressArrow(int k)
{
    static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                                   Qt::Key_H,    Qt::Key_U,     Qt::Key_R};
    static const char* const names[] = {"Left", "Right", "Up", "Down", "H", "U", "R"};
    const bool hint = k >= 4;
    // The keypad's arrows are arrows too; the letters take Shift.
    const bool modified = Chance(0.15);
    const bool throughWindow = Chance(0.7);
    const QString modifier = !modified ? QString() : hint ? QStringLiteral("Shift+") : QStringLiteral("keypad ");
    Input(QStringLiteral("%1%2%3").arg(modifier, QLatin1String(names[k]),
                                       throughWindow ? QString() : QStringLiteral(" to the focused control")));
    const Qt::KeyboardModifiers modifiers = !modified ? Qt::NoModifier : hint ? Qt::ShiftModifier : Qt::KeypadModifier;
    if (throughWindow) {
        // One event that carries its modifier: pressing Shift first, as keyClick does, would
        // let the messages in between close a dialog before the key comes.
        QTest::sendKeyEvent(QTest::Click, Form1->windowHandle(), keys[k], QString(), modifiers);
    } else {
        // The focus widget of the window is its child that has or would get the focus; if there is
        // none, the key goes to the window itself.
        QWidget* focused = Form1->focusWidget();
        QTest::keyClick(focused ? focused : static_cast<QWidget*>(Form1), keys[k], modifiers);
    }
}

void Soak::Shortcut(char key)
{
    Input(QStringLiteral("Ctrl+%1").arg(QChar::fromLatin1(key).toUpper()));
    CtrlKey(key);
}

}  // namespace soak
