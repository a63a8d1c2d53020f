// The record of inputs, the watchdog, and the report that lets a failure be replayed.
#include "soak.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace soak {

// Keeps the trail of a run and turns it into a report from which the run can be replayed. Input
// numbers each input and adds it to a bounded log, and Report joins that log with the seed and the
// counters. Fail keeps and prints the first report, while the watchdog, on its own thread, prints
// the one it is given and ends the process when an input exceeds its limit. The log is therefore
// locked and the changing counters in the report are atomic. Mix scrambles a seed in unsigned
// arithmetic, where overflow simply wraps.
quint64 Mix(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

void InputLog::Add(const QString& line)
{
    std::string text = line.toStdString();
    if (verbose_) std::fprintf(stderr, "%s\n", text.c_str());
    // Taken after the echo, so slow output does not hold up a reader on another thread. Adding a
    // 61st line drops the oldest and leaves 60.
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(std::move(text));
    while (lines_.size() > kKept) lines_.pop_front();
}

std::string InputLog::Last() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    for (const std::string& line : lines_) out += "    " + line + "\n";
    return out;
}

Watchdog::Watchdog(int limitMs, std::function<std::string()> report)
    : limitMs_(limitMs), report_(std::move(report)), thread_([this] { Watch(); })
{
}

Watchdog::~Watchdog()
{
    {
        // Setting stop_ under the lock keeps the thread from missing it between its test and its
        // wait. The lock is released before the join, since the thread needs it to leave the wait.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

long long Watchdog::Now()
{
    // The steady clock does not follow changes to the system time, so those cannot trip the limit.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Watchdog::Watch()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        // A wake for any reason is harmless, as everything is read afresh. With a limit of 20000
        // ms, a hang is noticed at most about 100 ms after it.
        wake_.wait_for(lock, std::chrono::milliseconds(100));
        // Read once into a local: End() may store -1 at any moment, and a second read could then
        // make the elapsed time look enormous.
        const long long started = started_.load();
        if (started >= 0 && Now() - started > limitMs_) {
            const std::string report = report_();
            std::fprintf(stderr, "%s", report.c_str());
            std::fflush(stderr);
            // _Exit runs no destructors or exit handlers, which might wait for the stuck main
            // thread. It need not flush streams either, hence the flush before it.
            std::_Exit(3);
        }
    }
}

QString ActivityName(TActivity activity)
{
    switch (activity) {
    case TActivity::Idle:
        return QStringLiteral("idle");
    case TActivity::PlayerSlide:
        return QStringLiteral("slide");
    case TActivity::Starting:
        return QStringLiteral("start");
    case TActivity::Shuffling:
        return QStringLiteral("shuffle");
    case TActivity::Building:
        return QStringLiteral("build");
    }
    return QString();
}

QString DialogName(const QWidget* modal)
{
    if (qobject_cast<const QFileDialog*>(modal)) return QStringLiteral("file dialog");
    if (qobject_cast<const QMessageBox*>(modal)) return QStringLiteral("error box");
    if (modal->objectName() == QLatin1String("ConfirmDialog")) return QStringLiteral("completion dialog");
    return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle());
}

QString Soak::Where() const
{
    // A dialog is named first, since it can be open while the board is busy or a nested input is
    // running.
    if (QWidget* modal = QApplication::activeModalWidget()) return QStringLiteral("over ") + DialogName(modal);
    if (!inNested_) return QStringLiteral("top");
    return QStringLiteral("in ") + ActivityName(BoardGuard.Current());
}

void Soak::Input(const QString& what)
{
    ++done_;
    // done_ is a plain integer for the main thread; this copy is the one a report may read from
    // another thread.
    inputsDone_.store(done_);
    log_.Add(QStringLiteral("#%1 %2%3: %4")
                 .arg(done_)
                 .arg(inNested_ ? QStringLiteral("    ") : QString())
                 .arg(Where(), what));
}

void Soak::Note(const QString& what) { log_.Add(QStringLiteral("      (%1)").arg(what)); }

QString Soak::Report(const QString& message) const
{
    // The replay line stops at the input reached: a failure at input 412 of 10000 gives
    // JOGAK_SOAK_INPUTS=412. Markers %2 and %3 occur twice, and one arg() call fills both places.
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

void Soak::Fail(const QString& message)
{
    // Later failures may only follow from the first, and the log would by then have moved on from
    // the inputs that led to it.
    if (!failure_.isEmpty()) return;
    // Logged before the report is built, so that the failure appears in its list after the inputs
    // that led to it.
    log_.Add(QStringLiteral("      !! %1").arg(message));
    failure_ = Report(message);
    std::fprintf(stderr, "%s", failure_.toLocal8Bit().constData());
    std::fflush(stderr);
}

void Soak::PrintSummary(double seconds)
{
    // A run that took no measurable time prints a rate of 0 instead of dividing by zero.
    QString text =
        QStringLiteral("soak: seed %1, %2 inputs (%3 top-level) in %4 s, %5 inputs/s, %6 windows, %7 dialogs\n")
            .arg(seed_)
            .arg(done_)
            .arg(topIndex_.load())
            .arg(seconds, 0, 'f', 1)
            .arg(seconds > 0 ? done_ / seconds : 0.0, 0, 'f', 0)
            .arg(windows_.load())
            .arg(dialogs_);
    // The map is ordered by name, so the summaries of two runs can be compared line by line.
    for (const auto& [name, count] : stats_) text += QStringLiteral("  %1: %2\n").arg(name).arg(count);
    std::fprintf(stdout, "%s", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

}  // namespace soak
