#include "tool_bar.h"

#include "commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QProxyStyle>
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
        if (metric == PM_ToolBarItemSpacing) {
            return 0;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

QToolBar* CreateToolbar(QWidget* window, const QHash<int, QAction*>& actions) {
    auto* toolBar = new QToolBar(QCoreApplication::translate("ToolBar", "Toolbar"), window);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setIconSize(QSize(24, 24));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // 0 stands for a 9-pixel separator.
    static const int buttons[] = {
        ID_OPEN,   ID_SAVE_AS, ID_NEW_LINK, 0, ID_SELECT_ALL, ID_UNSELECT_ALL, ID_CHECK_LINKS, 0,
        ID_REMOVE, ID_COPY,    ID_APPEND,   0, ID_HELP};
    for (int id : buttons) {
        if (id == 0) {
            auto* separator = new QFrame(toolBar);
            separator->setFrameShape(QFrame::VLine);
            separator->setFrameShadow(QFrame::Sunken);
            separator->setFixedWidth(9);
            toolBar->addWidget(separator);
        } else {
            toolBar->addAction(actions.value(id));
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

}  // namespace tarnwick
