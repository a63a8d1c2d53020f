#include "toolkit/accessibility.h"

#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <vector>

namespace tk {

// One window must contain the whole control: two that hide half each do not count. Sibling
// geometries share the parent's coordinates, so a control at (10, 10) sized 20 x 20 is covered by
// a window at (0, 0) sized 100 x 100, but not by that window moved to (15, 0).
bool CoveredByWindow(const QWidget& control)
{
    const QWidget* parent = control.parentWidget();
    if (!parent || dynamic_cast<const TWindowedControl*>(&control)) return false;
    for (const QObject* sibling : parent->children()) {
        const auto* window = qobject_cast<const QWidget*>(sibling);
        // isHidden, unlike a test of isVisible, still counts a window whose parent has not been
        // shown yet.
        if (window && window != &control && dynamic_cast<const TWindowedControl*>(sibling) && !window->isHidden() &&
            window->geometry().contains(control.geometry()))
            return true;
    }
    return false;
}

namespace {

// Whatever is covered is as good as not there for the player who cannot see it either.
QAccessible::State SeenState(QAccessible::State state, const QWidget& control)
{
    if (CoveredByWindow(control)) {
        state.invisible = true;
        state.offscreen = true;
    }
    return state;
}

class TLabelAccessible : public QAccessibleWidget {
public:
    explicit TLabelAccessible(TLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text kind) const override
    {
        // An accessible name set on the widget wins over the caption. Simplifying turns line
        // breaks and runs of spaces into single spaces.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const TLabel*>(widget())->Caption().simplified();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override { return SeenState(QAccessibleWidget::state(), *widget()); }
};

class TGraphicAccessible : public QAccessibleWidget {
public:
    explicit TGraphicAccessible(QWidget* control) : QAccessibleWidget(control, QAccessible::Graphic) {}
    QAccessible::State state() const override { return SeenState(QAccessibleWidget::state(), *widget()); }
};

// The window's notification: no room on the screen, and no part in its tab order.
class TAnnouncement : public QWidget {
public:
    explicit TAnnouncement(QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("announcement"));
        setGeometry(0, 0, 0, 0);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Described while it was only a widget being made, it would stay one.
        if (QAccessibleInterface* early = QAccessible::queryAccessibleInterface(this);
            early && early->role() != QAccessible::Notification)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
    }
};

class TAnnouncementAccessible : public QAccessibleWidget {
public:
    explicit TAnnouncementAccessible(QWidget* announcement) : QAccessibleWidget(announcement, QAccessible::Notification)
    {
    }
};

QAccessibleInterface* DescribeControl(const QString&, QObject* object)
{
    if (auto* label = dynamic_cast<TLabel*>(object)) return new TLabelAccessible(label);
    if (auto* image = dynamic_cast<TImage*>(object)) return new TGraphicAccessible(image);
    if (auto* panel = dynamic_cast<TPanel*>(object)) return new QAccessibleWidget(panel, QAccessible::Pane);
    // A window is named by its title, as the desktop shows it.
    if (auto* form = dynamic_cast<TForm*>(object)) return new QAccessibleWidget(form, QAccessible::Window);
    if (auto* announcement = dynamic_cast<TAnnouncement*>(object)) return new TAnnouncementAccessible(announcement);
    return nullptr;
}

}  // namespace

void DescribeControlsToAssistiveTechnology()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(DescribeControl);
}

void DescribeAnewOnceMade(QWidget& control)
{
    // Made on an enabled parent, the control was described by no one yet.
    if (control.isEnabled()) return;
    // The query makes an interface if none is cached; deleting it clears Qt's cache, so the next
    // query builds a new one.
    if (QAccessibleInterface* early = QAccessible::queryAccessibleInterface(&control))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
}

namespace {
// Counts the announcements, so that a later one can tell that it came too late.
unsigned announcements = 0;
// Long enough for a screen reader to take in the changes of a board of hundreds of tiles.
constexpr int kAfterChangesMs = 500;
}  // namespace

void Announce(QWidget& window, const QString& text)
{
    ++announcements;
    // A screen reader reads a notification's text when it comes to the notification's
    // showing, which may be after the next announcements: each of the last few has a
    // notification of its own, and keeps its text until its turn comes round again.
    constexpr std::size_t kKept = 8;
    std::vector<TAnnouncement*> kept;
    std::size_t shown = kKept;
    for (QObject* child : window.children())
        if (auto* announcement = dynamic_cast<TAnnouncement*>(child)) {
            if (!announcement->isHidden()) shown = kept.size();
            kept.push_back(announcement);
        }
    TAnnouncement* next;
    if (shown < kKept && shown + 1 < kept.size())
        next = kept[shown + 1];
    else if (kept.size() < kKept)
        next = new TAnnouncement(&window);
    else
        next = kept.front();
    next->setAccessibleName(text);
    next->show();
    // Hidden only once the next one shows, so that one always does.
    if (shown < kKept) kept[shown]->hide();
}

void AnnounceAfterChanges(QWidget& window, const QString& text)
{
    const unsigned before = ++announcements;
    const QPointer<QWidget> target = &window;
    QTimer::singleShot(kAfterChangesMs, target, [target, text, before] {
        if (target && announcements == before) Announce(*target, text);
    });
}

TPressableAccessible::TPressableAccessible(QWidget* control) : QAccessibleWidget(control, QAccessible::Button) {}

QAccessible::State TPressableAccessible::state() const { return SeenState(QAccessibleWidget::state(), *widget()); }

QStringList TPressableAccessible::actionNames() const { return {pressAction()}; }

void TPressableAccessible::doAction(const QString& actionName)
{
    if (actionName != pressAction()) return;
    const QPointer<QWidget> control = widget();
    QMetaObject::invokeMethod(
        control,
        [control] {
            // Only what the player could click: nothing hidden, nothing the program refuses
            // input to now.
            if (!control || !control->isVisible() || InputRefused()) return;
            const TClickOfItsOwn own;
            const QPointF middle(control->width() / 2, control->height() / 2);
            const QPointF global = control->mapToGlobal(middle);
            QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(control, &press);
            if (!control) return;
            QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(control, &release);
        },
        Qt::QueuedConnection);
}

}  // namespace tk
