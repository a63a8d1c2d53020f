#include "toolkit/menus.h"

#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace tk {

namespace {
QSet<QKeyCombination>& MenuShortcuts()
{
    static QSet<QKeyCombination> shortcuts;
    return shortcuts;
}
}  // namespace

void RegisterMenuShortcut(const QKeySequence& shortcut)
{
    if (!shortcut.isEmpty()) MenuShortcuts().insert(shortcut[0]);
}

bool IsMenuShortcut(const QKeySequence& shortcut)
{
    return !shortcut.isEmpty() && MenuShortcuts().contains(shortcut[0]);
}

QString TMenuItem::Caption() const { return action_->text(); }
bool TMenuItem::Checked() const { return action_->isChecked(); }
void TMenuItem::SetChecked(bool checked) { action_->setChecked(checked); }
QKeySequence TMenuItem::ShortCut() const { return shortcut_; }
void TMenuItem::Click() { Dispatch(OnClick); }

TMenuItem* TMainMenu::AddMenu(const QString& name, const QString& caption)
{
    auto item = std::make_unique<TMenuItem>();
    item->menu_ = bar_->addMenu(caption);
    // A drop-down menu is a window of its own, which would follow the language's direction.
    item->menu_->setLayoutDirection(Qt::LeftToRight);
    item->menu_->setObjectName(name);
    item->action_ = item->menu_->menuAction();
    items_.push_back(std::move(item));
    return items_.back().get();
}

TMenuItem* TMainMenu::AddItem(TMenuItem* menu, const QString& name, const QString& caption,
                              const QKeySequence& shortcut, bool checkable)
{
    auto item = std::make_unique<TMenuItem>();
    QMenu* parent = menu->menu_;
    if (caption == QLatin1String("-")) {
        item->action_ = parent->addSeparator();
    } else {
        item->action_ = parent->addAction(caption);
        item->action_->setCheckable(checkable);
        item->shortcut_ = shortcut;
        item->action_->setShortcut(shortcut);
        // The shortcuts work wherever the focus is, but not past a modal dialog: the form
        // takes them off while one blocks it (see TForm::event).
        item->action_->setShortcutContext(Qt::ApplicationShortcut);
        RegisterMenuShortcut(shortcut);
        TMenuItem* raw = item.get();
        // A check item's mark is the command's to change, not the menu's.
        QObject::connect(item->action_, &QAction::triggered, item->action_, [raw](bool) {
            if (raw->action_->isCheckable()) raw->action_->setChecked(!raw->action_->isChecked());
            raw->Click();
        });
    }
    // The designer's name, where Qt keeps the names of its objects.
    item->action_->setObjectName(name);
    items_.push_back(std::move(item));
    return items_.back().get();
}

void TMainMenu::SetShortcutsBound(bool bound)
{
    for (const auto& item : items_)
        if (!item->shortcut_.isEmpty()) item->action_->setShortcut(bound ? item->shortcut_ : QKeySequence());
}

}  // namespace tk
