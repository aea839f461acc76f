#pragma once

#include <QList>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace tarnwick {

// Where a command stands in the primary menu; None keeps it out (a second spelling of a
// command the menu already holds, or a key alone).
enum class MenuGroup { None, File, Edit, Select, Check, Help };

struct MenuItem {
    MenuGroup group;
    QAction* action;
    int section = 0;  // see MenuSection
};

// Where command `id` stands within its group: the commands of one section stand together, in
// ascending sections, a separator between two. A command named nowhere goes into the section
// before the last, so that Quit stays last in File.
int MenuSection(int id);

// The primary menu: every command in its group (File, Edit, Select, Check, Help), by section
// and within one in the order given, each showing its key. The actions are the window's own.
QMenu* CreatePrimaryMenu(QWidget* parent, const QList<MenuItem>& items);

// The About box's text: the version, the licence and the homepage.
QString AboutText();

// Shows the About box over `parent` without waiting for it to close.
void ShowAbout(QWidget* parent);

}  // namespace tarnwick
