#include "tool_bar.h"

#include "commands.h"
#include "icons.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QIcon>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace tarnwick {

namespace {

// Tool bar buttons as wide as their labels with half a blank's width either side (Qt gives
// them a whole blank each side), side by side, so that the ten buttons and the menu button
// fit the window's default width.
class ToolButtonStyle : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_ToolButton) {
            int width = size.width();
            const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
            if (button != nullptr && widget != nullptr && !button->text.isEmpty()) {
                const int blank = widget->fontMetrics().horizontalAdvance(u' ');
                width = std::max(button->iconSize.width(), width - blank);
            }
            result.setWidth(std::min(result.width(), width));
        }
        return result;
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        // No gaps between the buttons, nor at the bar's ends: the menu button beside the ten
        // needs the room.
        if (metric == PM_ToolBarItemSpacing || metric == PM_ToolBarItemMargin ||
            metric == PM_ToolBarFrameWidth) {
            return 0;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The menu button's margin either side of its icon.
constexpr int kMenuButtonMargin = 4;

// The desktop's "open menu" sign, else the program's own.
QIcon MenuIcon() {
    return QIcon::fromTheme(QStringLiteral("open-menu-symbolic"),
                            QIcon::fromTheme(QStringLiteral("application-menu"),
                                             LoadIcon(QStringLiteral("xmenu"), {24})));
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

QToolButton* CreateMenuButton(QWidget* window, QToolBar* toolBar, QMenu* menu) {
    auto* button = new QToolButton(window);
    button->setObjectName(QStringLiteral("menuButton"));
    button->setIcon(MenuIcon());
    button->setIconSize(toolBar->iconSize());
    button->setFixedWidth(toolBar->iconSize().width() + 2 * kMenuButtonMargin);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setToolTip(QCoreApplication::translate("ToolBar", "Menu (F10)"));
    button->setAccessibleName(QCoreApplication::translate("ToolBar", "Menu"));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    // Reached by F10, as the buttons are by their keys: Tab stays with the list.
    button->setFocusPolicy(Qt::NoFocus);
    // No arrow beside the sign: the button is as wide as its icon and margins.
    button->setStyleSheet(
        QStringLiteral("QToolButton { padding: 0; border: none; }"
                       "QToolButton::menu-indicator { image: none; width: 0; }"));
    return button;
}

void PlaceToolBar(QToolBar* toolBar, QToolButton* menuButton, int width) {
    const int height = toolBar->sizeHint().height();
    const int menuWidth = std::min(menuButton->width(), width);
    toolBar->setGeometry(0, 0, width - menuWidth, height);
    menuButton->setGeometry(width - menuWidth, 0, menuWidth, height);
    menuButton->raise();
}

}  // namespace tarnwick
