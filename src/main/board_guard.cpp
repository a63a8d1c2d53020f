#include "main/board_guard.h"

#include "toolkit/application.h"
#include "toolkit/sysutils.h"

#include <QApplication>

TBoardGuard BoardGuard;

void TMoveHistory::Record(std::uint8_t direction)
{
    moves_.resize(done_);
    moves_.push_back(direction);
    ++done_;
}

bool TMoveHistory::Undo(std::uint8_t& direction)
{
    if (done_ == 0) return false;
    direction = moves_[--done_];
    return true;
}

bool TMoveHistory::Redo(std::uint8_t& direction)
{
    if (done_ == moves_.size()) return false;
    direction = moves_[done_++];
    return true;
}

void TMoveHistory::Clear()
{
    moves_.clear();
    done_ = 0;
}

TBoardGuard::Scope::Scope(TActivity activity) : previous_(BoardGuard.current_) { BoardGuard.current_ = activity; }

// Restoring the earlier activity lets scopes nest: when Shuffling ends inside Starting, the board
// is still busy.
TBoardGuard::Scope::~Scope() { BoardGuard.current_ = previous_; }

bool TBoardGuard::DialogOpen() { return QApplication::activeModalWidget() != nullptr; }

bool TBoardGuard::RefuseWhileBusy()
{
    if (!Busy()) return false;
    MessageBeep(0);
    return true;
}

namespace {

// What an input does as it comes: it is played now, waits its turn behind the player's own
// slide and the inputs already waiting, or is refused with a beep.
enum class TResponse { Play, Wait, Refuse };

constexpr int kActivities = int(TActivity::Building) + 1;
constexpr int kInputKinds = int(TInputKind::Redo) + 1;

// Each input, by the board's activity: idle, the player's slide, a start, a shuffle, a build.
// A move waits during the player's slide so that a quick hand loses nothing; the start, the
// shuffle and the build are the game's own work, which no move may interrupt.
constexpr TResponse P = TResponse::Play, W = TResponse::Wait, R = TResponse::Refuse;
// clang-format off
constexpr TResponse kResponses[kInputKinds][kActivities] = {
    //           idle slide start shuffle build
    /* tile  */ {P,   W,    R,    R,      R},
    /* arrow */ {P,   W,    R,    R,      R},
    /* hint  */ {P,   W,    R,    R,      R},
    /* undo  */ {P,   W,    R,    R,      R},
    /* redo  */ {P,   W,    R,    R,      R},
};
// clang-format on

}  // namespace

void TBoardGuard::TakeInput(const TPlayerInput& input)
{
    switch (kResponses[int(input.kind)][int(current_)]) {
    case TResponse::Refuse:
        MessageBeep(0);
        return;
    case TResponse::Wait:
        waiting_.push_back(input);
        return;
    case TResponse::Play:
        break;
    }
    // The inputs that come while this one is played wait behind it, and are played in turn;
    // once the window is closing, nothing more is.
    waiting_.push_back(input);
    while (!waiting_.empty() && !tk::Application->Terminated()) {
        const TPlayerInput next = waiting_.front();
        waiting_.pop_front();
        if (player_) player_(next);
    }
    waiting_.clear();
}

void TBoardGuard::BeginAnew()
{
    waiting_.clear();
    history_.Clear();
}

void TBoardGuard::Reset()
{
    current_ = TActivity::Idle;
    BeginAnew();
}
