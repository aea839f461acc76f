/*
 * Searches the list for a text and runs the bar that asks for it. The bar does not touch the list:
 * it sends out signals, and text() and choice() let a listener read what to show. An edit of the
 * field sends filterChanged and then findRequested, while Enter sends findRequested alone. An
 * event filter on the field takes Enter before a window shortcut can. FindRow is a free function
 * that keeps no state, so a search depends on its arguments alone.
 */
#include "find_bar.h"

#include "link_list.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tarnwick {

int FindRow(const LinkList& links, const QString& text, int from, int direction, bool includeFrom) {
    const int count = links.size();
    if (text.isEmpty() || count == 0) {
        return -1;
    }
    const int step = direction < 0 ? -1 : 1;
    // With no current row a search starts at the list's first (or last) row.
    int row = from < 0 || from >= count ? (step > 0 ? 0 : count - 1) : from;
    if (from >= 0 && from < count && !includeFrom) {
        // Adding count keeps the sum from going negative: in 5 rows, row 0 going back gives (0 - 1
        // + 5) % 5 = 4, and row 4 going on gives 0.
        row = (row + step + count) % count;
    }
    // At most count rows are tried, so the loop ends without a match. When the search began one
    // step past `from`, that row comes last, and a lone match there is still found.
    for (int seen = 0; seen < count; ++seen) {
        if (links.at(row).Url.contains(text, Qt::CaseInsensitive)) {
            return row;
        }
        row = (row + step + count) % count;
    }
    return -1;
}

FindBar::FindBar(QWidget* parent, QAction* previous, QAction* next)
    : QWidget(parent), m_field(new QLineEdit(this)), m_choice(new QComboBox(this)) {
    setObjectName(QStringLiteral("findBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    auto* label = new QLabel(QCoreApplication::translate("FindBar", "Find:"), this);
    label->setBuddy(m_field);
    m_field->setObjectName(QStringLiteral("findField"));
    m_field->setPlaceholderText(QCoreApplication::translate("FindBar", "Part of a URL or reason"));
    m_choice->setObjectName(QStringLiteral("filterChoice"));
    m_choice->setToolTip(QCoreApplication::translate("FindBar", "The links shown"));
    const std::pair<FilterChoice, const char*> choices[] = {
        {FilterChoice::All, QT_TRANSLATE_NOOP("FindBar", "All")},
        {FilterChoice::Bad, QT_TRANSLATE_NOOP("FindBar", "Bad")},
        {FilterChoice::Suspicious, QT_TRANSLATE_NOOP("FindBar", "Suspicious")},
        {FilterChoice::Blocked, QT_TRANSLATE_NOOP("FindBar", "Blocked")},
        {FilterChoice::Good, QT_TRANSLATE_NOOP("FindBar", "Good")},
        {FilterChoice::Unknown, QT_TRANSLATE_NOOP("FindBar", "Unknown")},
        {FilterChoice::Ticked, QT_TRANSLATE_NOOP("FindBar", "Ticked")},
    };
    for (const auto& [choice, label] : choices) {
        // The enumerator travels as the item's data, so choice() depends neither on the order of
        // the entries nor on their translation.
        m_choice->addItem(QCoreApplication::translate("FindBar", label), static_cast<int>(choice));
    }
    m_field->setClearButtonEnabled(true);
    m_field->installEventFilter(this);
    auto* previousButton = new QToolButton(this);
    previousButton->setDefaultAction(previous);
    auto* nextButton = new QToolButton(this);
    nextButton->setDefaultAction(next);
    auto* closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("findClose"));
    closeButton->setText(QStringLiteral("\u00d7"));
    closeButton->setToolTip(QCoreApplication::translate("FindBar", "Close the find bar (Esc)"));
    closeButton->setAutoRaise(true);
    layout->addWidget(label);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_choice);
    layout->addWidget(previousButton);
    layout->addWidget(nextButton);
    layout->addWidget(closeButton);
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        // The filter goes first, so that a directly connected listener searches the rows already
        // narrowed to the new text.
        Q_EMIT filterChanged();
        Q_EMIT findRequested(1, true);
    });
    connect(m_choice, &QComboBox::activated, this, [this] { Q_EMIT filterChanged(); });
    connect(closeButton, &QToolButton::clicked, this, &FindBar::close);
    hide();
}

QString FindBar::text() const {
    return m_field->text();
}

FilterChoice FindBar::choice() const {
    // isHidden() tells whether the bar itself was hidden, so an opened bar counts as open even
    // while its window is not on screen.
    return isHidden() ? FilterChoice::All
                      : static_cast<FilterChoice>(m_choice->currentData().toInt());
}

void FindBar::open() {
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FindBar::close() {
    // A second close sends no second `closed`.
    if (isHidden()) {
        return;
    }
    hide();
    Q_EMIT closed();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier, which would otherwise fail the
        // comparisons below.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
            // Enter in the field is the field's own: it finds, it does not open the link.
            event->accept();
            // Accepting the ShortcutOverride makes Qt deliver the key as a KeyPress instead of
            // running a shortcut. Searching on the KeyPress alone gives one search per stroke.
            if (event->type() == QEvent::KeyPress) {
                Q_EMIT findRequested(modifiers == Qt::ShiftModifier ? -1 : 1, false);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tarnwick
