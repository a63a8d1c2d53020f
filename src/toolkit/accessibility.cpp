#include "toolkit/accessibility.h"

#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

namespace tk {

bool CoveredByWindow(const QWidget& control)
{
    const QWidget* parent = control.parentWidget();
    if (!parent || dynamic_cast<const TWindowedControl*>(&control)) return false;
    for (const QObject* sibling : parent->children()) {
        const auto* window = qobject_cast<const QWidget*>(sibling);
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

QAccessibleInterface* DescribeControl(const QString&, QObject* object)
{
    if (auto* label = dynamic_cast<TLabel*>(object)) return new TLabelAccessible(label);
    if (auto* image = dynamic_cast<TImage*>(object)) return new TGraphicAccessible(image);
    if (auto* panel = dynamic_cast<TPanel*>(object)) return new QAccessibleWidget(panel, QAccessible::Pane);
    // A window is named by its title, as the desktop shows it.
    if (auto* form = dynamic_cast<TForm*>(object)) return new QAccessibleWidget(form, QAccessible::Window);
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
    if (QAccessibleInterface* early = QAccessible::queryAccessibleInterface(&control))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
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
