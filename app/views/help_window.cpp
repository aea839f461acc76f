/*
 * Shows a local help page beside a contents tree built from its headings, with a find field below.
 * showPage loads the page and then fills the tree from the loaded document. Clicks in the tree and
 * links within the page both become a setSource on the page's URL with a fragment, so they share
 * the browser's history with Back and Forward. Other links leave through m_openOutside. The path
 * in m_pageFile ties these together: it is the base of section URLs and decides which links count
 * as inside.
 */
#include "help_window.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarnwick {

namespace {

// The item data slot that holds a section's anchor: fillContents writes it and the contents tree's
// click handler reads it.
constexpr int kAnchorRole = Qt::UserRole;

// The default action gives the button its text, icon and enabled state, so Back and Forward grey
// out along with their actions.
QToolButton* ActionButton(QWidget* parent, QAction* action) {
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

}  // namespace

// Qt::Window makes this a top-level window even with a parent, which still owns it.
HelpWindow::HelpWindow(QWidget* parent, std::function<void(const QUrl&)> openOutside)
    : QWidget(parent, Qt::Window),
      m_openOutside(std::move(openOutside)),
      m_browser(new QTextBrowser(this)),
      m_contents(new QTreeWidget(this)),
      m_findField(new QLineEdit(this)),
      m_findNote(new QLabel(this)) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(tr("Tarnwick Help"));
    resize(900, 640);

    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    // With links not opened by the browser itself, a click only emits anchorClicked, and
    // followLink decides where it goes.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);

    m_contents->setObjectName(QStringLiteral("helpContents"));
    m_contents->setHeaderLabel(tr("Contents"));
    m_contents->header()->setStretchLastSection(true);
    // m_pageFile is read at the time of the click, so the handler stays right after showPage
    // changes the page.
    const auto goToSection = [this](QTreeWidgetItem* item) {
        QUrl section = QUrl::fromLocalFile(m_pageFile);
        section.setFragment(item->data(0, kAnchorRole).toString());
        m_browser->setSource(section);
    };
    connect(m_contents, &QTreeWidget::itemActivated, this, goToSection);
    connect(m_contents, &QTreeWidget::itemClicked, this, goToSection);

    auto* back = new QAction(QIcon::fromTheme(QStringLiteral("go-previous")), tr("Back"), this);
    back->setShortcut(QKeySequence::Back);
    // Disabled until the browser reports history to go back to; a new browser has none.
    back->setEnabled(false);
    connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    auto* forward = new QAction(QIcon::fromTheme(QStringLiteral("go-next")), tr("Forward"), this);
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    auto* openInBrowser = new QPushButton(tr("Open in Browser"), this);
    openInBrowser->setObjectName(QStringLiteral("helpOpenInBrowser"));
    connect(openInBrowser, &QPushButton::clicked, this,
            [this] { m_openOutside(QUrl::fromLocalFile(m_pageFile)); });

    auto* findLabel = new QLabel(tr("Find:"), this);
    findLabel->setBuddy(m_findField);
    m_findField->setObjectName(QStringLiteral("helpFindField"));
    m_findField->setClearButtonEnabled(true);
    m_findNote->setObjectName(QStringLiteral("helpFindNote"));
    connect(m_findField, &QLineEdit::returnPressed, this, [this] { find(1); });
    connect(m_findField, &QLineEdit::textEdited, this, [this] {
        // Typing searches again from the page's start, so the first match shows.
        m_browser->moveCursor(QTextCursor::Start);
        // The browser searches on from the end of the selected match. If "he" were selected at 10
        // to 12, a search for "hel" from there would start at 12 and miss the match at 10, hence
        // the jump to the start.
        find(1);
    });
    auto* findAction = new QAction(this);
    findAction->setShortcut(QKeySequence::Find);
    connect(findAction, &QAction::triggered, this, [this] {
        m_findField->setFocus(Qt::ShortcutFocusReason);
        m_findField->selectAll();
    });
    auto* findNext = new QAction(tr("Next"), this);
    findNext->setShortcut(QKeySequence::FindNext);
    connect(findNext, &QAction::triggered, this, [this] { find(1); });
    auto* findPrevious = new QAction(tr("Previous"), this);
    findPrevious->setShortcut(QKeySequence::FindPrevious);
    connect(findPrevious, &QAction::triggered, this, [this] { find(-1); });
    auto* close = new QAction(this);
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence::Close});
    connect(close, &QAction::triggered, this, &QWidget::close);
    // A shortcut works only once its action belongs to a widget. The find and close actions have
    // no button, so without this line their keys would do nothing.
    addActions({back, forward, findAction, findNext, findPrevious, close});

    auto* top = new QHBoxLayout;
    top->addWidget(ActionButton(this, back));
    top->addWidget(ActionButton(this, forward));
    top->addStretch(1);
    top->addWidget(openInBrowser);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    // Extra width goes to the page (index 1). The starting widths, 220 and 680, add up to the
    // window's 900.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 680});

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(findLabel);
    bottom->addWidget(m_findField, 1);
    bottom->addWidget(ActionButton(this, findPrevious));
    bottom->addWidget(ActionButton(this, findNext));
    bottom->addWidget(m_findNote);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
}

void HelpWindow::showPage(const QString& pageFile) {
    // The same path again only brings the window forward, keeping the reader's place and history.
    if (pageFile != m_pageFile) {
        m_pageFile = pageFile;
        m_browser->setSource(QUrl::fromLocalFile(pageFile));
        // Back must not lead to the former page, since m_pageFile and the contents would no longer
        // match it.
        m_browser->clearHistory();
        fillContents();
    }
    show();
    raise();
    activateWindow();
    m_browser->setFocus(Qt::OtherFocusReason);
}

QList<HelpSection> HelpWindow::sections() const {
    QList<HelpSection> found;
    const QTextDocument* page = m_browser->document();
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        // Level 0 is ordinary text, not a heading.
        if (level == 0) {
            continue;
        }
        HelpSection section{block.text().simplified(), {}, level};
        // A heading's id becomes an anchor name on the heading's first characters.
        for (auto piece = block.begin(); !piece.atEnd() && section.anchor.isEmpty(); ++piece) {
            const QStringList names = piece.fragment().charFormat().anchorNames();
            if (!names.isEmpty()) {
                section.anchor = names.first();
            }
        }
        found.append(section);
    }
    return found;
}

void HelpWindow::fillContents() {
    m_contents->clear();
    QTreeWidgetItem* parent = nullptr;
    for (const HelpSection& section : sections()) {
        // The page's own title names the window already; its sections are the contents.
        if (section.level == 1 || section.anchor.isEmpty()) {
            continue;
        }
        // Deeper headings hang directly under the latest level 2 item, whatever their own level:
        // levels 2, 3, 4, 2 give one item with two children, then a second item. One that comes
        // before the first level 2 item stands at the top.
        QTreeWidgetItem* item = section.level == 2 || parent == nullptr
                                    ? new QTreeWidgetItem(m_contents)
                                    : new QTreeWidgetItem(parent);
        if (section.level == 2) {
            parent = item;
        }
        item->setText(0, section.title);
        item->setData(0, kAnchorRole, section.anchor);
    }
}

// Tries from the cursor first, then once more from the far end of the page. An empty field clears
// the note and returns false without showing "Not found".
bool HelpWindow::find(int direction) {
    const QString text = m_findField->text();
    m_findNote->clear();
    if (text.isEmpty()) {
        return false;
    }
    const QTextDocument::FindFlags flags =
        direction < 0 ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (m_browser->find(text, flags)) {
        return true;
    }
    // Round the page's end, as a find field in any reader does.
    const QTextCursor kept = m_browser->textCursor();
    m_browser->moveCursor(direction < 0 ? QTextCursor::End : QTextCursor::Start);
    if (m_browser->find(text, flags)) {
        return true;
    }
    // The wrapped try moved the cursor to an end of the page; putting it back keeps the reader's
    // place and selection after a failed search.
    m_browser->setTextCursor(kept);
    m_findNote->setText(tr("Not found"));
    return false;
}

void HelpWindow::followLink(const QUrl& url) {
    const QUrl page = QUrl::fromLocalFile(m_pageFile);
    // The browser resolves a link against the page before reporting it, so "#keys" arrives as the
    // page's full URL with the fragment "keys". Without the fragment it equals the page. For a URL
    // that is still relative, only the fragment is used.
    if (url.isRelative() || url.adjusted(QUrl::RemoveFragment) == page) {
        // Within the page: moved to through the browser, so Back comes back.
        QUrl within = page;
        within.setFragment(url.fragment());
        m_browser->setSource(within);
        return;
    }
    m_openOutside(url);
}

}  // namespace tarnwick
