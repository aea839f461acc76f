#include "primary_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>

#include <array>

namespace tarnwick {

namespace {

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

}  // namespace

QMenu* CreatePrimaryMenu(QWidget* parent, const QList<MenuItem>& items) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("primaryMenu"));
    static constexpr std::array groups{MenuGroup::File, MenuGroup::Edit, MenuGroup::Select,
                                       MenuGroup::Check, MenuGroup::Help};
    for (const MenuGroup group : groups) {
        QMenu* submenu = menu->addMenu(GroupTitle(group));
        for (const MenuItem& item : items) {
            if (item.group == group) {
                submenu->addAction(item.action);
            }
        }
    }
    return menu;
}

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
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QCoreApplication::translate("PrimaryMenu", "About Tarnwick"));
    box->setTextFormat(Qt::RichText);
    box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    box->setText(AboutText());
    box->setIconPixmap(parent->windowIcon().pixmap(48, 48));
    box->setStandardButtons(QMessageBox::Close);
    box->open();
}

}  // namespace tarnwick
