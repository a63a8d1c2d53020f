// The player's answers to every dialog the game opens.
#include "soak.h"

#include "toolkit/application.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <algorithm>

using namespace testing;

namespace soak {

void Soak::ArmAnswer()
{
    for (const Armed& a : answers_)
        if (!*a.used && !a.answer->Ran()) return;
    Armed armed;
    armed.used = std::make_shared<bool>(false);
    armed.answer = std::make_unique<ModalAnswer>([this, used = armed.used](QWidget* modal) {
        if (!Answer(modal)) return false;
        *used = true;
        ArmAnswer();  // the next dialog, if any, gets its answer too
        return true;
    });
    answers_.push_back(std::move(armed));
}

bool Soak::Answer(QWidget* modal)
{
    for (const QPointer<QWidget>& earlier : answered_)
        if (earlier == modal) return false;
    answered_.erase(std::remove(answered_.begin(), answered_.end(), nullptr), answered_.end());
    answered_.push_back(modal);
    ++dialogs_;
    const QString name = DialogName(modal);
    if (qobject_cast<QFileDialog*>(modal)) {
        ++seen_.fileDialogs;
        const QString path = plannedFile_;
        Note(QStringLiteral("answer %1: %2")
                 .arg(name, path.isEmpty() ? QStringLiteral("cancel") : QFileInfo(path).fileName()));
        // The planned file is spent only once its name has taken in the dialog's name box.
        ChooseFile(
            path,
            [this, path] {
                if (plannedFile_ == path) plannedFile_.clear();
            },
            [this](const QString& why) { Fail(why); })(modal);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        ++seen_.errorBoxes;
        seen_.errorText = box->text();
        Note(QStringLiteral("answer %1 \"%2\": OK").arg(name, box->text()));
        PressOk()(modal);
    } else if (modal->objectName() == QLatin1String("ConfirmDialog") && tk::Application->Terminated()) {
        // The game was ended during the slide that solved it. In the program the ended
        // message loop returns from the question at once, with neither Yes nor No; here,
        // with no main loop running, it waits, so it is closed the same way.
        ++stats_["completion after the game ended"];
        Note(QStringLiteral("answer %1 after the game ended: close").arg(name));
        PressConfirm(QStringLiteral("close"))(modal);
    } else if (modal->objectName() == QLatin1String("ConfirmDialog")) {
        ++seen_.completions;
        CheckCompletion();
        const int choice = Weighted({40, 16, 4, 34, 6});
        static const char* const kChoices[] = {"yes", "no", "Esc", "close", "Return"};
        Note(QStringLiteral("answer %1: %2").arg(name, QLatin1String(kChoices[choice])));
        ++stats_[QStringLiteral("completion answered %1").arg(QLatin1String(kChoices[choice]))];
        switch (choice) {
        case 0:
            pieceMode_ = false;
            PressConfirm(QStringLiteral("yes"))(modal);
            break;
        case 1:
            seen_.endsGame = true;
            PressConfirm(QStringLiteral("no"))(modal);
            break;
        case 2:
            seen_.endsGame = true;
            QTimer::singleShot(0, modal, [modal] { QTest::keyClick(modal, Qt::Key_Escape); });
            break;
        case 4:
            // Return presses the default button, Yes.
            pieceMode_ = false;
            QTimer::singleShot(0, modal, [modal] { QTest::keyClick(modal, Qt::Key_Return); });
            break;
        default:
            pieceMode_ = true;
            PressConfirm(QStringLiteral("close"))(modal);
            break;
        }
    } else {
        Fail(QStringLiteral("an unexpected dialog opened: %1").arg(name));
        modal->close();
    }
    return true;
}

void Soak::CheckCompletion()
{
    if (!BoardSolved()) Fail(QStringLiteral("the completion dialog opened on a board that is not solved"));
    if (!IsHome()) Fail(QStringLiteral("the completion dialog opened on a board out of home order"));
    TMyImg* corner = CornerTile();
    // The corner's picture is compared only when that tile exists and is visible.
    if (corner && corner->Visible() && TilePicture(RowCount, ColCount) != PieceOfTile(BlankValue()))
        Fail(QStringLiteral("the completion dialog opened but the corner does not show its own piece"));
}

void Soak::Sweep(QWidget* modal)
{
    if (!modal) {
        sweptModal_ = nullptr;
        return;
    }
    if (modal != sweptModal_) {
        sweptModal_ = modal;
        sweptPasses_ = 0;
        return;
    }
    // An armed answer takes a dialog within a pass or two of the message loop once the
    // dialog is in front with its focus on a control, and closes it a pass or two later.
    // Until then nothing is owed: a dialog that never comes to the front hangs the input,
    // which the watchdog reports.
    if (!ReadyForPlayer(modal)) return;
    if (++sweptPasses_ > kDialogPasses) {
        Fail(QStringLiteral("the %1 stayed open unanswered").arg(DialogName(modal)));
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

}  // namespace soak
