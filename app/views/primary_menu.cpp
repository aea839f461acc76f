/*
 * Turns a flat list of commands into the menu tree, and builds the About box. MenuSection() maps a
 * command to a section number, but CreatePrimaryMenu() does not call it: it reads the number from
 * each item's `section`, so whoever fills the list has to put it there. An item left at the
 * default 0 lands in its group's first section.
 */
#include "primary_menu.h"

#include "commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>

#include <algorithm>
#include <array>
#include <iterator>

namespace tarnwick {

namespace {

// Each title is a literal inside its own translate() call so that Qt's lupdate can collect it.
// None yields an empty string.
QString GroupTitle(MenuGroup group) {
    switch (group) {
        case MenuGroup::File:
            return QCoreApplication::translate("PrimaryMenu", "&File");
        case MenuGroup::Edit:
            return QCoreApplication::translate("PrimaryMenu", "&Edit");
        case MenuGroup::Select:
            return QCoreApplication::translate("PrimaryMenu", "&Select");
        case MenuGroup::Check:
            return QCoreApplication::translate("PrimaryMenu", "&Check");
        case MenuGroup::Help:
            return QCoreApplication::translate("PrimaryMenu", "&Help");
        case MenuGroup::None:
            break;
    }
    return {};
}

// The last section of a group: what ends it (Quit in File).
constexpr int kLastSection = 9;
// The commands that no section names.
constexpr int kOtherSection = kLastSection - 1;

}  // namespace

// Section numbers count separately within each group, so 0 recurs in all five. The order of the
// table's rows does not affect the menu: within a section, the order of the item list decides.
int MenuSection(int id) {
    struct Place {
        Command id;
        int section;
    };
    static constexpr Place places[] = {
        // File: the list's file; what comes from and goes to browsers; its folder; Quit.
        {ID_OPEN, 0},
        {ID_SAVE, 0},
        {ID_SAVE_AS, 0},
        {ID_IMPORT_FROM_BROWSER, 1},
        {ID_EXPORT_BOOKMARKS, 1},
        {ID_OPEN_LIST_FOLDER, 2},
        {ID_QUIT, kLastSection},
        // Edit: undo; the highlighted link; removals; the clipboard; finding.
        {ID_UNDO, 0},
        {ID_REDO, 0},
        {ID_NEW_LINK, 1},
        {ID_EDIT_URL, 1},
        {ID_OPEN_IN_BROWSER, 1},
        {ID_REMOVE, 2},
        {ID_REMOVE_ROWS, 2},
        {ID_REMOVE_TICKED_ASKING, 2},
        {ID_REMOVE_DUPLICATES, 2},
        {ID_COPY, 3},
        {ID_COPY_ROWS, 3},
        {ID_APPEND, 3},
        {ID_FIND, 4},
        {ID_FIND_NEXT, 4},
        {ID_FIND_PREVIOUS, 4},
        // Select: all or none; by status or result; the marks set by hand.
        {ID_SELECT_ALL, 0},
        {ID_UNSELECT_ALL, 0},
        {ID_SELECT_UNTESTED, 1},
        {ID_SELECT_GOOD, 1},
        {ID_SELECT_BAD, 1},
        {ID_SELECT_BLOCKED, 1},
        {ID_SELECT_MOVED_HOME, 1},
        {ID_SELECT_SUSPICIOUS, 1},
        {ID_SELECT_BAD_IN_A_ROW, 1},
        {ID_SET_UNKNOWN, 2},
        {ID_SET_GOOD, 2},
        {ID_SET_BAD, 2},
        // Check: the run; its wait; the history.
        {ID_CHECK_LINKS, 0},
        {IDCANCEL, 0},
        {ID_LONG_TIMEOUT, 1},
        {ID_CLEAR_HISTORY, 2},
        // Help: the page; About.
        {ID_HELP, 0},
        {ID_ABOUT, kLastSection},
    };
    for (const Place& place : places) {
        if (place.id == id) {
            return place.section;
        }
    }
    // This is 8, above the highest ordinary section (4) and below 9. New sections must stay under
    // 8 for unlisted commands to keep following them.
    return kOtherSection;
}

QMenu* CreatePrimaryMenu(QWidget* parent, const QList<MenuItem>& items) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("primaryMenu"));
    // This order is the order of the submenus. None is absent, so items of that group are dropped.
    static constexpr std::array groups{MenuGroup::File, MenuGroup::Edit, MenuGroup::Select,
                                       MenuGroup::Check, MenuGroup::Help};
    for (const MenuGroup group : groups) {
        // The submenu is added before its members are known, so a group without items still
        // appears, empty.
        QMenu* submenu = menu->addMenu(GroupTitle(group));
        QList<MenuItem> members;
        std::copy_if(items.begin(), items.end(), std::back_inserter(members),
                     [group](const MenuItem& item) { return item.group == group; });
        // The sort has to be stable to keep the given order within a section: A1, B0, C1 becomes
        // B0, A1, C1.
        std::stable_sort(members.begin(), members.end(), [](const MenuItem& a, const MenuItem& b) {
            return a.section < b.section;
        });
        for (qsizetype i = 0; i < members.size(); ++i) {
            // Comparing with the item before puts separators only between sections, never first or
            // last: sections 0, 0, 2, 9 get two, though numbers are skipped.
            if (i > 0 && members[i].section != members[i - 1].section) {
                submenu->addSeparator();
            }
            submenu->addAction(members[i].action);
        }
    }
    return menu;
}

// Both values go into one arg() call, which replaces all markers in a single pass, so a percent
// sign in the version cannot be taken for a marker. %2 serves as link target and link text.
QString AboutText() {
    return QCoreApplication::translate(
               "PrimaryMenu",
               "<p><b>Tarnwick %1</b></p>"
               "<p>Checks the links of a list: which still answer, and which are gone.</p>"
               "<p>Tarnwick is free software: you can redistribute it and/or modify it under the "
               "terms of the GNU General Public License, version 3 or (at your option) any "
               "later version (GPL-3.0-or-later). It comes with no warranty.</p>"
               "<p><a href=\"%2\">%2</a></p>")
        .arg(QStringLiteral(TARNWICK_VERSION), QStringLiteral(TARNWICK_HOMEPAGE));
}

void ShowAbout(QWidget* parent) {
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("aboutBox"));
    // open() returns at once, so the box lives on the heap and deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QCoreApplication::translate("PrimaryMenu", "About Tarnwick"));
    box->setTextFormat(Qt::RichText);
    box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    box->setText(AboutText());
    // `parent` is dereferenced here, so it must not be null.
    box->setIconPixmap(parent->windowIcon().pixmap(48, 48));
    box->setStandardButtons(QMessageBox::Close);
    box->open();
}

}  // namespace tarnwick
