// The main menu: the bar, its menus and their items, and the registry of the items' shortcuts.
#pragma once

#include "toolkit/controls.h"

#include <QAction>
#include <QKeySequence>
#include <memory>
#include <vector>

class QMenuBar;
class QMenu;

namespace tk {

// An item of a menu, or a menu on the bar; a click on it runs OnClick.
class TMenuItem {
public:
    QString Caption() const;
    bool Checked() const;
    void SetChecked(bool checked);
    QKeySequence ShortCut() const;
    QAction* Action() const { return action_; }
    // The drop-down menu of an item on the bar.
    QMenu* SubMenu() const { return menu_; }
    // Runs the item's command exactly as a click on it would.
    void Click();

    TNotifyEvent OnClick;

private:
    friend class TMainMenu;
    QAction* action_ = nullptr;
    QMenu* menu_ = nullptr;
    QKeySequence shortcut_;
};

// A form's menu bar and everything on it; it owns the items it makes.
class TMainMenu {
public:
    explicit TMainMenu(QMenuBar* bar) : bar_(bar) {}
    // A menu on the bar.
    TMenuItem* AddMenu(const QString& name, const QString& caption);
    // An item of a menu on the bar; a caption of "-" makes a separator line.
    TMenuItem* AddItem(TMenuItem* menu, const QString& name, const QString& caption, const QKeySequence& shortcut = {},
                       bool checkable = false);
    QMenuBar* Bar() const { return bar_; }
    // Binds the items' shortcuts, or takes them off while a modal dialog blocks the form.
    void SetShortcutsBound(bool bound);

private:
    QMenuBar* bar_;
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

// Registry of the main menu's shortcuts, consulted by edit boxes.
void RegisterMenuShortcut(const QKeySequence& shortcut);
bool IsMenuShortcut(const QKeySequence& shortcut);

}  // namespace tk
