#include "application.h"

#include "dialogs.h"
#include "form.h"
#include "sysutils.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QStyle>
#include <thread>

namespace tk {

namespace {
TApplication theApplication;
std::chrono::microseconds stepPeriod = kAnimationStepPeriod;
}  // namespace

TApplication* Application = &theApplication;

void TApplication::Adopt(TForm* form)
{
    if (forms_.empty()) terminated_ = false;
    forms_.push_back(form);
}

int TApplication::Run()
{
    if (TForm* main = MainForm()) main->Show();
    int result = 0;
    if (!terminated_) result = QApplication::exec();
    DestroyForms();
    return result;
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::Terminate()
{
    terminated_ = true;
    QCoreApplication::quit();
}

QString TApplication::Title() const
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

namespace {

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

void TApplication::ShowException(const std::exception& failure)
{
    const QPointer<TErrorBox> box = new TErrorBox(Title(), ReportText(failure), DialogOwner());
    ExecuteDialog(*box);
    delete box;
}

void TApplication::DestroyForms()
{
    // The main form goes last, as its destruction is what ends the program.
    while (!forms_.empty()) {
        TForm* form = forms_.back();
        forms_.pop_back();
        form->Destroy();
        delete form;
    }
}

TAnimationPacer::TAnimationPacer() : due_(std::chrono::steady_clock::now()) {}

void TAnimationPacer::Step()
{
    Application->ProcessMessages();
    if (stepPeriod.count() <= 0) return;
    due_ += stepPeriod;
    const auto now = std::chrono::steady_clock::now();
    // A step that comes late (a modal dialog, a slow repaint) does not make the next ones hurry.
    if (due_ < now - stepPeriod)
        due_ = now;
    else
        std::this_thread::sleep_until(due_);
}

void SetAnimationStepPeriod(std::chrono::microseconds period) { stepPeriod = period; }
std::chrono::microseconds AnimationStepPeriod() { return stepPeriod; }

}  // namespace tk
