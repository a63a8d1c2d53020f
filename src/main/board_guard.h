// What the board is busy with. Animations and board builds let the toolkit handle input in
// the middle of their work; this one guard decides what such input may do.
#pragma once

#include "board/board.h"

#include <cstdint>
#include <deque>
#include <vector>

class TMyImg;

// Starting covers the start command's own work, the board back home and the corner tile's
// vanishing; its shuffle runs as Shuffling inside it.
enum class TActivity { Idle, PlayerSlide, Starting, Shuffling, Building };

// The player's inputs on the board: a click on a tile, an arrow key, the hint key, undo and
// redo.
enum class TInputKind { Tile, Arrow, Hint, Undo, Redo };

// One of the player's inputs. A key finds the tile it moves only when it is played.
struct TPlayerInput {
    TInputKind kind = TInputKind::Tile;
    TMyImg* tile = nullptr;               // the tile clicked
    std::uint8_t arrow = board::DirNone;  // the arrow's direction
};

// The player's moves since the board last began anew, each as the way its tile went: the
// moves to undo, the last one last, and after them those undone, which redo plays again.
class TMoveHistory {
public:
    // A new move of the player's: the moves undone are forgotten.
    void Record(std::uint8_t direction);
    // The move to take back or to play again; false when there is none.
    bool Undo(std::uint8_t& direction);
    bool Redo(std::uint8_t& direction);
    void Clear();
    std::size_t ToUndo() const { return done_; }
    std::size_t ToRedo() const { return moves_.size() - done_; }

private:
    std::vector<std::uint8_t> moves_;
    std::size_t done_ = 0;
};

class TBoardGuard {
public:
    // The board is busy with `activity` for the scope's lifetime, then with what it was before.
    class Scope {
    public:
        explicit Scope(TActivity activity);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TActivity previous_;
    };

    TActivity Current() const { return current_; }
    bool Busy() const { return current_ != TActivity::Idle; }
    // Commands that change the board are refused with a beep while the board is busy.
    bool RefuseWhileBusy();

    // Every input of the player's comes here, and is played, waits its turn or is refused
    // as the board's activity says. The player plays one input on an idle board.
    using TPlayer = void (*)(const TPlayerInput& input);
    void SetPlayer(TPlayer player) { player_ = player; }
    void TakeInput(const TPlayerInput& input);

    // The board begins anew (a build, a start or a restart, a completion, another tile
    // size): the waiting inputs and the moves to undo and redo are forgotten.
    void BeginAnew();
    TMoveHistory& History() { return history_; }
    // While a modal dialog is open, the windows behind it take none of the player's input:
    // no key the main window previews, no screen reader's press on a tile, no drop. The
    // toolkit asks this before each (tk::InputRefused); the menu's keys are taken off the
    // blocked window meanwhile, so that they are the dialog's.
    static bool DialogOpen();
    // Forget everything; a new main window starts with an idle board.
    void Reset();

private:
    TActivity current_ = TActivity::Idle;
    std::deque<TPlayerInput> waiting_;
    TMoveHistory history_;
    TPlayer player_ = nullptr;
};

extern TBoardGuard BoardGuard;
