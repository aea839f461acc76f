#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QUrl;

namespace tarnwick {

// A heading of the help page, as the window's table of contents lists it.
struct HelpSection {
    QString title;
    QString anchor;  // the heading's id; empty when it has none
    int level = 0;   // 1 for <h1>, 2 for <h2>, ...
};

// The help page in a window of its own, so F1 works without a browser: the page with its
// table of contents, a find field, Back and Forward, and "Open in Browser". Links within
// the page move in it; web links go to the desktop through `openOutside`.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    // `openOutside` hands a URL to the desktop (the page itself for Open in Browser).
    HelpWindow(QWidget* parent, std::function<void(const QUrl&)> openOutside);

    // Shows `pageFile` (read again when it is another file), raised and focused.
    void showPage(const QString& pageFile);
    QList<HelpSection> sections() const;
    QTextBrowser* browser() const { return m_browser; }
    QTreeWidget* contents() const { return m_contents; }
    QLineEdit* findField() const { return m_findField; }
    // Selects the next (direction 1) or previous (-1) match of the find field's text, going
    // round the page's end; false, and "Not found" shown, when there is none.
    bool find(int direction);

private:
    void fillContents();
    void followLink(const QUrl& url);

    std::function<void(const QUrl&)> m_openOutside;
    QString m_pageFile;
    QTextBrowser* m_browser;
    QTreeWidget* m_contents;
    QLineEdit* m_findField;
    QLabel* m_findNote;
};

}  // namespace tarnwick
