#pragma once

#include <QHash>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

namespace tarnwick {

// The tool bar: ten labelled buttons in four groups, each the window's own action, as wide
// as its label so that all ten fit the window's default width.
QToolBar* CreateToolbar(QWidget* window, const QHash<int, QAction*>& actions);

// The button that opens the primary menu, at the tool bar's end after the ten: an icon alone,
// three bars, as the desktop's own programs show it.
QToolButton* AddMenuButton(QToolBar* toolBar, QMenu* menu);

}  // namespace tarnwick
