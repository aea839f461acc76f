#include "tool_bar.h"

#include "commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QRectF>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace tarnwick {

namespace {

// Tool bar buttons as wide as their labels (which carry a blank's width either side), side by
// side, so that the ten buttons fit the window's default width.
class ToolButtonStyle : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_ToolButton) {
            result.setWidth(std::min(result.width(), size.width()));
        }
        return result;
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        // No gaps between the buttons, nor at the bar's ends: the menu button after the ten
        // needs the room.
        if (metric == PM_ToolBarItemSpacing || metric == PM_ToolBarItemMargin ||
            metric == PM_ToolBarFrameWidth) {
            return 0;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The menu button's width: the room the ten buttons leave at the window's first width.
constexpr int kMenuButtonWidth = 9;

// Three dots one above the other, the menu's sign in a button as slim as the room left.
QIcon MenuIcon(int height) {
    QPixmap pixmap(kMenuButtonWidth - 2, height);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x40, 0x40, 0x40));
    const qreal dot = 4.0;
    const qreal x = (pixmap.width() - dot) / 2.0;
    for (int i = -1; i <= 1; ++i) {
        painter.drawEllipse(QRectF(x, height / 2.0 + i * 7.0 - dot / 2.0, dot, dot));
    }
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

QToolBar* CreateToolbar(QWidget* window, const QHash<int, QAction*>& actions) {
    auto* toolBar = new QToolBar(QCoreApplication::translate("ToolBar", "Toolbar"), window);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setIconSize(QSize(24, 24));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Each button's label is its command's name as a tool bar shows it: a language whose words
    // run longer than English ones words it shorter there (the menus keep the full name), so
    // that the ten fit the window's first width. Id 0 stands for a 9-pixel separator.
    struct Button {
        int id;
        struct {
            const char* source;
            const char* comment;
        } label;
    };
    static const Button buttons[] = {
        {ID_OPEN, QT_TRANSLATE_NOOP3("ToolBar", "Open", "tool bar")},
        {ID_SAVE_AS, QT_TRANSLATE_NOOP3("ToolBar", "Save As", "tool bar")},
        {ID_NEW_LINK, QT_TRANSLATE_NOOP3("ToolBar", "New Link", "tool bar")},
        {0, {}},
        {ID_SELECT_ALL, QT_TRANSLATE_NOOP3("ToolBar", "Select All", "tool bar")},
        {ID_UNSELECT_ALL, QT_TRANSLATE_NOOP3("ToolBar", "UnSelect All", "tool bar")},
        {ID_CHECK_LINKS, QT_TRANSLATE_NOOP3("ToolBar", "Check Links", "tool bar")},
        {0, {}},
        {ID_REMOVE, QT_TRANSLATE_NOOP3("ToolBar", "Remove", "tool bar")},
        {ID_COPY, QT_TRANSLATE_NOOP3("ToolBar", "Copy", "tool bar")},
        {ID_APPEND, QT_TRANSLATE_NOOP3("ToolBar", "Append", "tool bar")},
        {0, {}},
        {ID_HELP, QT_TRANSLATE_NOOP3("ToolBar", "Help", "tool bar")},
    };
    for (const Button& b : buttons) {
        if (b.id == 0) {
            auto* separator = new QFrame(toolBar);
            separator->setFrameShape(QFrame::VLine);
            separator->setFrameShadow(QFrame::Sunken);
            separator->setFixedWidth(9);
            toolBar->addWidget(separator);
        } else {
            QAction* action = actions.value(b.id);
            action->setIconText(
                QCoreApplication::translate("ToolBar", b.label.source, b.label.comment));
            toolBar->addAction(action);
            // A screen reader names the button by the command's full name.
            toolBar->widgetForAction(action)->setAccessibleName(action->text().remove(u'&'));
        }
    }
    // Owned by the window, made after the tool bar, so that it outlives the buttons.
    auto* style = new ToolButtonStyle;
    style->setParent(window);
    toolBar->setStyle(style);
    for (QAction* action : toolBar->actions()) {
        if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action))) {
            button->setStyle(style);
        }
    }
    // The button Qt adds when the window is too narrow for every button.
    if (auto* more = toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        more->setAccessibleName(QCoreApplication::translate("ToolBar", "More commands"));
    }
    return toolBar;
}

void ShowStop(QToolBar* toolBar, QAction* check, QAction* stop, bool running) {
    auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(check));
    if (button == nullptr) {
        return;
    }
    QAction* shown = running ? stop : check;
    if (button->defaultAction() == shown) {
        return;
    }
    // The width Check Links had, whichever of the two is the wider.
    if (running) {
        button->setMinimumWidth(button->width());
    }
    button->setDefaultAction(shown);
    button->setAccessibleName(shown->text().remove(u'&'));
    if (!running) {
        button->setMinimumWidth(0);
    }
}

QToolButton* AddMenuButton(QToolBar* toolBar, QMenu* menu) {
    auto* button = new QToolButton(toolBar);
    button->setObjectName(QStringLiteral("menuButton"));
    const int height = toolBar->iconSize().height();
    button->setIcon(MenuIcon(height));
    button->setIconSize(QSize(kMenuButtonWidth - 2, height));
    button->setFixedWidth(kMenuButtonWidth);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setToolTip(QCoreApplication::translate("ToolBar", "Menu (F10)"));
    button->setAccessibleName(QCoreApplication::translate("ToolBar", "Menu"));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    // Reached by F10, as the buttons are by their keys: Tab stays with the list.
    button->setFocusPolicy(Qt::NoFocus);
    // No arrow beside the dots: the button is as slim as they are.
    button->setStyleSheet(
        QStringLiteral("QToolButton { padding: 0; border: none; }"
                       "QToolButton::menu-indicator { image: none; width: 0; }"));
    toolBar->addWidget(button);
    return button;
}

}  // namespace tarnwick
