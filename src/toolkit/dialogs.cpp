#include "toolkit/dialogs.h"

#include "toolkit/application.h"
#include "toolkit/exceptions.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace tk {

namespace {

class TConfirmDialog : public QDialog {
public:
    TConfirmDialog(const TConfirmation& question, QWidget* owner) : QDialog(owner)
    {
        setWindowTitle(question.caption);
        setWindowModality(Qt::ApplicationModal);
        setObjectName(QStringLiteral("ConfirmDialog"));
        // Laid out as its buttons' texts are written, in every language.
        setLayoutDirection(Qt::LeftToRight);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(18, 16, 18, 12);
        outer->setSpacing(14);
        auto* row = new QHBoxLayout;
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("icon"));
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(side, side));
        icon->setAlignment(Qt::AlignTop);
        auto* text = new QLabel(this);
        text->setObjectName(QStringLiteral("message"));
        text->setTextFormat(Qt::PlainText);
        // One carriage return between lines is a line break of its own.
        QString shown = question.message;
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text->setText(shown);
        row->addWidget(icon);
        row->addSpacing(10);
        row->addWidget(text, 1);
        outer->addLayout(row);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* yes = new QPushButton(question.yes, this);
        yes->setObjectName(QStringLiteral("yes"));
        auto* no = new QPushButton(question.no, this);
        no->setObjectName(QStringLiteral("no"));
        for (QPushButton* button : {yes, no}) button->setMinimumWidth(80);
        yes->setDefault(true);
        yes->setAutoDefault(true);
        buttons->addWidget(yes);
        buttons->addWidget(no);
        buttons->addStretch(1);
        outer->addLayout(buttons);
        connect(yes, &QPushButton::clicked, this, [this] { done(mrYes); });
        connect(no, &QPushButton::clicked, this, [this] { done(mrNo); });
        yes->setFocus();
    }

    // Closing from the title bar or the system menu is neither Yes nor No.
    void reject() override { done(mrCancel); }

protected:
    // Placed once its window and size are final, so that the frame is centred too.
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        CentreOnScreen(*this);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // As in the classic message box, the access letters work with or without Alt,
        // and Escape is the cancel button, No.
        const bool plain = (event->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier)) == Qt::NoModifier;
        if (plain && event->key() == Qt::Key_Y) {
            done(mrYes);
            return;
        }
        if (plain && (event->key() == Qt::Key_N || event->key() == Qt::Key_Escape)) {
            done(mrNo);
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

// The message box fixes its size only as it is shown; it takes its place after that, so
// it lands in the middle of the screen whichever window was active before it.
class TErrorBox : public QMessageBox {
public:
    TErrorBox(const QString& caption, const QString& text, QWidget* owner)
        : QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner)
    {
        // A failure's message is shown as it is, even when it looks like markup.
        setTextFormat(Qt::PlainText);
        setWindowModality(Qt::ApplicationModal);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        CentreOnScreen(*this);
    }
};

}  // namespace

QWidget* DialogOwner()
{
    if (QWidget* main = Application->MainWindow()) return main;
    return QApplication::activeWindow();
}

namespace {

void CentreFrame(QWidget& window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Its frame, where the window already has one.
        const QSize size = window.frameGeometry().size();
        window.move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
    }
}

// A window manager frames a window only once it is mapped, and so the first centring can
// only go by the window's own size. This centres the window once more when its frame is
// known: the player sees the frame, title bar and all, in the middle of the screen. A frame
// that never comes (no window manager) leaves the window where it is.
class TCentreOnceFramed : public QObject {
public:
    explicit TCentreOnceFramed(QWidget& window)
        : QObject(&window), window_(window), centred_(window.frameGeometry().size())
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_) return false;
        if (event->type() == QEvent::Hide) {
            window_.removeEventFilter(this);
            deleteLater();
        } else if (Settles(event->type()) && window_.frameGeometry().size() != centred_) {
            window_.removeEventFilter(this);
            CentreFrame(window_);
            deleteLater();
        }
        return false;
    }

private:
    // Events by which the frame has come: the first paint comes after the window is mapped,
    // and so framed, and a frame that the window manager adds later moves or resizes it.
    static bool Settles(QEvent::Type type)
    {
        return type == QEvent::Paint || type == QEvent::Move || type == QEvent::Resize ||
               type == QEvent::WindowActivate;
    }

    QWidget& window_;
    QSize centred_;
};

}  // namespace

void CentreOnScreen(QWidget& window)
{
    CentreFrame(window);
    if (window.isWindow() && window.frameGeometry().size() == window.size() &&
        !(window.windowFlags() & Qt::FramelessWindowHint))
        new TCentreOnceFramed(window);
}

int ExecuteDialog(QDialog& dialog)
{
    // The dialog itself may not outlive its loop (its owner going away takes it along).
    const QPointer<QWidget> owner = dialog.parentWidget();
    const int result = dialog.exec();
    if (owner && owner->isVisible()) owner->activateWindow();
    return result;
}

TModalResult ConfirmYesNo(const TConfirmation& question)
{
    const QPointer<TConfirmDialog> dialog = new TConfirmDialog(question, DialogOwner());
    const int result = ExecuteDialog(*dialog);
    delete dialog;
    return TModalResult(result);
}

void ShowErrorBox(const QString& caption, const QString& text)
{
    const QPointer<TErrorBox> box = new TErrorBox(caption, text, DialogOwner());
    ExecuteDialog(*box);
    delete box;
}

void ShowException(const std::exception& failure) { ShowErrorBox(Application->Title(), ReportText(failure)); }

bool TOpenDialog::Execute()
{
    // "Description|pattern" pairs become the dialog's name filters.
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        if (!description.contains(QLatin1Char('('))) description += QStringLiteral(" (%1)").arg(parts.at(i + 1));
        filters << description;
    }
    const QPointer<QFileDialog> dialog = new QFileDialog(DialogOwner());
    dialog->setObjectName(QStringLiteral("OpenDlg"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The player may type any name, existing or not: the reader reports what cannot be read.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(filters);
    if (!FileName.isEmpty()) dialog->selectFile(FileName);
    const bool accepted = ExecuteDialog(*dialog) == QDialog::Accepted;
    const QStringList chosen = accepted && dialog ? dialog->selectedFiles() : QStringList();
    delete dialog;
    if (chosen.isEmpty() || chosen.first().isEmpty()) return false;
    FileName = chosen.first();
    return true;
}

}  // namespace tk
