// Helpers shared by the game's tests: a fresh game window, answering modal dialogs,
// and what the player sees of a tile.
#pragma once

#include "main/main.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>

namespace testing {

// Makes the game's two windows as the program entry does, with animations at full speed
// (or at the given period in microseconds), and shows the main window.
void OpenGameWindows(int stepPeriodMicroseconds = 0, bool show = true);
// Destroys the windows; the next OpenGameWindows begins afresh.
void CloseGameWindows();

// An answer to a modal widget: true when it was the widget it answers.
using Answer = std::function<bool(QWidget*)>;

// When an answer comes to a dialog. A player answers once the dialog is in front with its
// keyboard focus on a control (Active); Shown answers as the dialog is shown, before it is
// made active, so that a test can prove its answers hold whichever comes first. The
// moment of every answer in a run is set by JOGAK_TEST_ANSWER_MOMENT ("active", the
// default, or "shown").
enum class AnswerMoment { Shown, Active };
AnswerMoment AnswerMomentOfRun();

// Gives each modal widget that opens to `answer`, at its moment, until one is answered.
// Armed before the action that opens the dialog; it waits for events (the dialog shown,
// made active, its control focused), never for a period. `Ran()` tells whether it answered.
class ModalAnswer {
public:
    explicit ModalAnswer(Answer answer, AnswerMoment moment = AnswerMomentOfRun());
    ~ModalAnswer();
    bool Ran() const;
    QString Title() const;
    // The message as the player reads it.
    QString Text() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    class QObject* watcher_;
};

// Presses a button of the completion dialog: "yes", "no", or closes it ("close").
Answer PressConfirm(const QString& which);
// Presses OK in the error report.
Answer PressOk();

// What a file answer does once the name has taken: the name box shows it, and it is
// about to be confirmed.
using AnswerTaken = std::function<void()>;
// Called, besides the warning, when an answer cannot be given as planned: the dialog's
// name box does not show the name, or its focus is elsewhere.
using AnswerFailed = std::function<void(const QString&)>;
// Types a file name into the file dialog's name box and presses Return there, as the player
// does, once the dialog is active with the box focused (an answer that comes earlier waits
// for that); cancels it for an empty name. Before Return the box must show the name, or the
// answer fails loudly: a failure of the test function that runs, or `failed` when given,
// and the dialog is cancelled.
Answer ChooseFile(const QString& fileName, AnswerTaken taken = {}, AnswerFailed failed = {});
// Whether a modal widget is ready for a player's answer: the active window, with the
// keyboard focus on one of its controls.
bool ReadyForPlayer(const QWidget* modal);

// The piece of the source picture that belongs to tile `number` of the current board.
QImage PieceOfTile(int number);
// The picture a tile holds (null when empty).
QImage TilePicture(int row, int column);
// Whether the tile of one cell shows what Board places there, the blank empty (or, with
// `blankShowsPiece`, its own corner piece).
bool CellShowsItsTile(int row, int column, bool blankShowsPiece);
// Whether every tile of the board shows what Board places in its cell, the blank empty.
// `blankShowsPiece` allows the blank's cell to show its own corner piece.
bool TilesMatchBoard(bool blankShowsPiece, QString* why = nullptr);
// Each number from 1 to BlankValue once over the current board. `why` receives the first
// cell found wrong.
bool BoardIsPermutation(QString* why = nullptr);
// Whether legal moves can bring the board home: the permutation parity with the blank's
// distance from the corner. `why` receives what was found instead.
bool BoardSolvable(QString* why = nullptr);
// The cell of the current board that holds the blank, the first row by row: its column as x
// and its row as y. A null point when no cell holds it.
QPoint BlankCell();
// Empties the picture of the bottom-right tile, as a start does before its shuffle: a game
// in progress without the vanish and the shuffle.
void EmptyCorner();

// What the tiles' controls do on screen, in moves of one control (QEvent::Move). A slide
// steps the tile one pixel at a time across its own size, then jumps it back to its cell.
int SlideMoves(int tileSize);
// A start's vanish shrinks the corner tile towards its middle, one move a step for half its
// size, then puts it back in its cell, its left and then its top.
int VanishMoves(int tileSize);

// Counts the moves of the board's tiles on screen (QEvent::Move of a tile) while it lives,
// and runs `action` from the message loop right after the `nth` of them, and after every
// `every`-th one from then on (0: only once). Input timed this way lands in the middle of a
// slide or a shuffle whatever the machine's speed, which a timer's period cannot promise.
class OnTileMoves {
public:
    OnTileMoves(int nth, int every, std::function<void()> action);
    ~OnTileMoves();
    int Moves() const;

private:
    class QObject* counter_;
};

// The delay to give QTest's mouse functions so that a press stands alone: QTest moves its
// clock on past the double-click time only once a release has been handled, and a press
// made while a click's handler still runs (a slide) would otherwise pair with that click's.
int StandAlonePress();
// A click at a point of the main window's surface, as the player makes it.
void ClickSurface(QPoint at);
// A click in the middle of a tile.
void ClickTile(int row, int column);
// A key with Ctrl, sent to the focused widget (or the main window).
void CtrlKey(char letter);

// A picture of w x h whose pixels follow a simple pattern, each unlike its neighbours.
QImage PatternImage(int w, int h);
// Writes PatternImage(w, h) as a 24-bit bitmap file; its path, or nothing when it cannot.
QString WriteBitmap(const QString& path, int w, int h);

}  // namespace testing
