/*
 * Holds the program's one current activity and its queue of waiting inputs, which is emptied once
 * the application is terminating.
 */
#include "main/board_guard.h"

#include "toolkit/application.h"
#include "toolkit/sysutils.h"

TBoardGuard BoardGuard;

TBoardGuard::Scope::Scope(TActivity activity) : previous_(BoardGuard.current_) { BoardGuard.current_ = activity; }

// Restoring the earlier activity lets scopes nest: when Shuffling ends inside Starting, the board
// is still busy.
TBoardGuard::Scope::~Scope() { BoardGuard.current_ = previous_; }

bool TBoardGuard::RefuseWhileBusy()
{
    if (!Busy()) return false;
    MessageBeep(0);
    return true;
}

bool TBoardGuard::NextInput(TPlayerInput& input)
{
    if (waiting_.empty() || tk::Application->Terminated()) {
        waiting_.clear();
        return false;
    }
    input = waiting_.front();
    waiting_.pop_front();
    return true;
}

void TBoardGuard::Reset()
{
    current_ = TActivity::Idle;
    waiting_.clear();
}
