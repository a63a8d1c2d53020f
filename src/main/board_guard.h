// What the board is busy with. Animations and board builds let the toolkit handle input in
// the middle of their work; this one guard decides what such input may do.
#pragma once

#include "board/board.h"

#include <cstdint>
#include <deque>

class TMyImg;

// Starting covers the start command's own work, the board back home and the corner tile's
// vanishing; its shuffle runs as Shuffling inside it.
enum class TActivity { Idle, PlayerSlide, Starting, Shuffling, Building };

// One of the player's inputs on the board: a click on a tile, an arrow key or the hint key;
// a key finds the tile it moves only when it is played.
struct TPlayerInput {
    TMyImg* tile = nullptr;
    std::uint8_t arrow = board::DirNone;
    bool hint = false;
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
    // Input during the player's own slide waits its turn, clicks and arrow keys in one line.
    void Queue(const TPlayerInput& input) { waiting_.push_back(input); }
    // The next waiting input; false when there is none, or the window is closing.
    bool NextInput(TPlayerInput& input);
    // Forgets the waiting clicks and arrow keys alike.
    void DropQueuedInput() { waiting_.clear(); }
    // Forget everything; a new main window starts with an idle board.
    void Reset();

private:
    TActivity current_ = TActivity::Idle;
    std::deque<TPlayerInput> waiting_;
};

extern TBoardGuard BoardGuard;
