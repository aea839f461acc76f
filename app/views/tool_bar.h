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

// The button that opens the primary menu: an icon alone, the desktop's "open menu" sign, as
// wide as a tool button's icon and a margin. It is the window's, beside the tool bar rather
// than in it, so that it never goes into the overflow of a narrow window; PlaceToolBar puts
// it at the tool bar's end.
QToolButton* CreateMenuButton(QWidget* window, QToolBar* toolBar, QMenu* menu);

// The tool bar across the top of a window `width` wide, the menu button at its right end.
void PlaceToolBar(QToolBar* toolBar, QToolButton* menuButton, int width);

}  // namespace tarnwick
