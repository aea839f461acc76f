#pragma once

#include <QHash>

class QAction;
class QToolBar;
class QWidget;

namespace tarnwick {

// The tool bar: ten labelled buttons in four groups, each the window's own action, as wide
// as its label so that all ten fit the window's default width.
QToolBar* CreateToolbar(QWidget* window, const QHash<int, QAction*>& actions);

}  // namespace tarnwick
