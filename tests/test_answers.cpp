// The tests' own answers to the game's file dialog: they hold whether they come before the
// dialog is made active or after, and whatever its name box held. The way of answering
// that these replaced (a program call, QFileDialog::selectFile, then accept) is kept here
// to show where it went wrong: Qt ignores selectFile while the box has the keyboard focus.
#include "game_fixture.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

using namespace testing;

namespace {

// What became of one opening of the dialog.
enum class Outcome { ChoseTarget, ChosePrevious, LeftOpen, Other };

const char* Name(Outcome o)
{
    switch (o) {
    case Outcome::ChoseTarget:
        return "chose the name answered";
    case Outcome::ChosePrevious:
        return "chose the name the box held before";
    case Outcome::LeftOpen:
        return "left the dialog open";
    default:
        return "something else";
    }
}

// The replaced answer: selectFile, then accept, from the event loop. A dialog that the
// accept leaves open is then cancelled, so that the test goes on.
Answer SelectFileThenAccept(const QString& fileName, bool& leftOpen)
{
    return [fileName, &leftOpen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return false;
        dialog->selectFile(fileName);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            dialog,
            [dialog, &leftOpen] {
                leftOpen = dialog->isVisible();
                if (leftOpen) dialog->reject();
            },
            Qt::QueuedConnection);
        return true;
    };
}

}  // namespace

class AnswersTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Opens the game's file dialog with `previous` in its name box (none: empty), answered
    // by `answer` at `moment`; what came of it.
    Outcome Open(const QString& previous, const QString& target, AnswerMoment moment, const Answer& answer,
                 bool& leftOpen, bool& activeWhenAnswered)
    {
        Form1->OpenDlg.FileName = previous;
        ModalAnswer watch(
            [&](QWidget* modal) {
                activeWhenAnswered = modal->isActiveWindow();
                return answer(modal);
            },
            moment);
        const bool chosen = Form1->OpenDlg.Execute();
        if (!watch.Ran()) return Outcome::Other;
        if (leftOpen) return Outcome::LeftOpen;
        if (!chosen) return Outcome::Other;
        if (Form1->OpenDlg.FileName == target) return Outcome::ChoseTarget;
        if (!previous.isEmpty() && Form1->OpenDlg.FileName == previous) return Outcome::ChosePrevious;
        return Outcome::Other;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        OpenGameWindows();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }
    void cleanupTestCase() { CloseGameWindows(); }

    void eachAnswerHoldsInEitherOrder_data()
    {
        QTest::addColumn<bool>("boxHeldAName");
        QTest::addColumn<bool>("afterActivation");
        QTest::addColumn<int>("replacedWay");
        // clang-format off
        QTest::newRow("empty box, before activation")    << false << false << int(Outcome::ChoseTarget);
        QTest::newRow("a name in it, before activation") << true  << false << int(Outcome::ChoseTarget);
        QTest::newRow("empty box, after activation")     << false << true  << int(Outcome::LeftOpen);
        QTest::newRow("a name in it, after activation")  << true  << true  << int(Outcome::ChosePrevious);
        // clang-format on
    }
    void eachAnswerHoldsInEitherOrder()
    {
        QFETCH(bool, boxHeldAName);
        QFETCH(bool, afterActivation);
        QFETCH(int, replacedWay);
        const QString previous = boxHeldAName ? dir.filePath(QStringLiteral("before.bmp")) : QString();
        const QString target = dir.filePath(QStringLiteral("wanted.bmp"));
        const AnswerMoment moment = afterActivation ? AnswerMoment::Active : AnswerMoment::Shown;

        bool leftOpen = false, active = !afterActivation;
        const Outcome player = Open(previous, target, moment, ChooseFile(target), leftOpen, active);
        QVERIFY2(player == Outcome::ChoseTarget, Name(player));
        QCOMPARE(active, afterActivation);

        leftOpen = false;
        active = !afterActivation;
        const Outcome replaced =
            Open(previous, target, moment, SelectFileThenAccept(target, leftOpen), leftOpen, active);
        QCOMPARE(active, afterActivation);
        QVERIFY2(replaced == Outcome(replacedWay),
                 qPrintable(QStringLiteral("the replaced way %1, where it was expected to %2")
                                .arg(QLatin1String(Name(replaced)), QLatin1String(Name(Outcome(replacedWay))))));
    }

    // A name box that does not show the name typed is a failure, not a quiet wrong file: the
    // answer reports it and cancels the dialog.
    void anAnswerThatDoesNotTakeFailsLoudly()
    {
        Form1->OpenDlg.FileName = QString();
        QString failure;
        bool taken = false;
        ModalAnswer watch(ChooseFile(
            dir.filePath(QStringLiteral("wanted.bmp")), [&] { taken = true; },
            [&](const QString& why) { failure = why; }));
        // Something else holds the dialog's keyboard focus when the answer comes.
        ModalAnswer steal(
            [](QWidget* modal) {
                if (auto* types = modal->findChild<QWidget*>(QStringLiteral("fileTypeCombo"))) types->setFocus();
                return false;
            },
            AnswerMoment::Shown);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not on its name box")));
        QVERIFY(!Form1->OpenDlg.Execute());
        QVERIFY(watch.Ran());
        QVERIFY(!taken);
        QVERIFY2(failure.contains(QLatin1String("QComboBox \"fileTypeCombo\"")), qPrintable(failure));
    }
};

QTEST_MAIN(AnswersTest)
#include "test_answers.moc"
