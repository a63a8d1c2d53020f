// A long random session with the running game. A seeded player clicks anywhere on the
// window, presses the arrow keys and every menu shortcut, changes pictures and tile sizes
// and answers every dialog; much of it arrives while a tile slides, the board shuffles or
// a board is being built, from a timer that fires inside the game's own message
// processing, exactly where a player's input would be handled. After every input, back at
// the top, the board must still be a solvable permutation that the tiles show faithfully.
//
// JOGAK_SOAK_SEED fixes the seed (otherwise it comes from the clock), JOGAK_SOAK_INPUTS
// sets the number of inputs (10000), JOGAK_SOAK_VERBOSE=1 prints every input as it is made.
#include "soak.h"

#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <climits>
#include <cstdio>

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform says this on every resize of the window.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
    if (previousHandler) previousHandler(type, context, message);
}
}  // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void soak()
    {
        bool ok = false;
        quint64 seed = qEnvironmentVariable("JOGAK_SOAK_SEED").trimmed().toULongLong(&ok);
        if (!ok) seed = quint64(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000000000ULL;
        int inputs = qEnvironmentVariable("JOGAK_SOAK_INPUTS").trimmed().toInt(&ok);
        if (!ok || inputs <= 0) inputs = soak::kDefaultInputs;
        const bool verbose = qEnvironmentVariableIntValue("JOGAK_SOAK_VERBOSE") != 0;
        std::fprintf(stdout, "soak seed %llu (replay with JOGAK_SOAK_SEED=%llu), %d inputs\n", (unsigned long long)seed,
                     (unsigned long long)seed, inputs);
        std::fflush(stdout);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        previousHandler = qInstallMessageHandler(QuietHandler);
        QString failure;
        {
            soak::Soak session(seed, inputs, verbose, folder.path());
            failure = session.Run();
        }
        qInstallMessageHandler(previousHandler);
        QVERIFY2(failure.isEmpty(), qPrintable(failure.section(QLatin1Char('\n'), 1, 2)));
    }
};

// A long run is no hang: the soak's own watchdog reports one input that takes too long.
// Qt Test would otherwise end the whole run after five minutes, with no report of the
// soak's, unless QTEST_FUNCTION_TIMEOUT already sets a limit (as CTest's does).
const bool wholeRunUnlimited = [] {
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(INT_MAX));
    return true;
}();

QTEST_MAIN(SoakTest)
#include "test_soak.moc"
