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

// While a run is under way (`running`) the Check Links button shows and runs `stop`; after it,
// `check` again. It keeps its width, so the buttons after it stay where they are.
void ShowStop(QToolBar* toolBar, QAction* check, QAction* stop, bool running);

// The button that opens the primary menu, at the tool bar's end after the ten: an icon alone,
// three bars, as the desktop's own programs show it.
QToolButton* AddMenuButton(QToolBar* toolBar, QMenu* menu);

}  // namespace tarnwick
