// The application object: forms, the message loop, message processing inside handlers and
// the pacing of animation steps. It knows its forms only as windows to show and destroy.
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <vector>

class QObject;
class QWidget;

namespace tk {

class TForm;

class TApplication {
public:
    // The first form created is the main form; closing it ends the program. The variable
    // receives the new form before its components are made and its create handler runs.
    template <class F>
    void CreateForm(F*& reference)
    {
        F* form = new F();
        reference = form;
        Adopt({form, form, [form] {
                   form->Destroy();
                   delete form;
               }});
        form->Construct();
    }

    // Shows the main form and dispatches messages until the application is told to end,
    // then destroys the forms.
    int Run();
    // Handles every pending window message, repaints and input included.
    void ProcessMessages();
    void Terminate();
    bool Terminated() const { return terminated_; }
    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().form; }
    // The main form as a window.
    QWidget* MainWindow() const { return forms_.empty() ? nullptr : forms_.front().window; }

    // The program file's name without folder and extension, the letters after the first in lower case.
    QString Title() const;

    // Destroys every form and starts afresh; tests use it to build a new game window.
    void DestroyForms();

private:
    struct TAdopted {
        TForm* form;
        QWidget* window;
        std::function<void()> destroy;  // raises the form's OnDestroy, then deletes it
    };
    void Adopt(TAdopted form);
    std::vector<TAdopted> forms_;
    bool terminated_ = false;
};

extern TApplication* Application;

// Whether the player's input to the program's windows is refused now. A key that a form
// previews, a screen reader's press on a control and a drop each ask here before they act, so
// that the program says in one place when its windows take no input (while a modal dialog
// is open, say). With no rule set, nothing is refused.
bool InputRefused();
void SetInputRefusal(bool (*refused)());

// Paces the steps of an animation at a fixed period, painting each step before the next.
// Between steps the thread sleeps until the next step is due.
class TAnimationPacer {
public:
    TAnimationPacer();
    // Processes pending messages, so the step is painted, then waits until the next step is due.
    void Step();

private:
    std::chrono::steady_clock::time_point due_;
};

// Runs `work` once, when the window's first frame is on the screen: on the message pass after
// its first paint, as the frame that paint drew has gone out by then. A zero timer alone would
// run before the frame, as the first message pass comes before the window is exposed. A window
// that is never painted, such as one that starts minimised, has the work run `latest` after
// now. The work goes with `owner` if that goes first.
void AfterFirstFrame(QWidget& window, QObject* owner, std::chrono::milliseconds latest, std::function<void()> work);

// The period of one animation step of one pixel. Tests set it to 0 to run at full speed.
constexpr std::chrono::microseconds kAnimationStepPeriod{4000};
void SetAnimationStepPeriod(std::chrono::microseconds period);

}  // namespace tk
