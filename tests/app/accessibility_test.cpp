/*
 * Starts the main window on a fixture and reads it back through Qt's accessibility interfaces, the
 * route a screen reader takes, to check names, descriptions, roles and states. Walk flattens a
 * tree of interfaces into Node values, which Tree collects for the whole window and WithRole
 * narrows to one role; where a single widget matters, its interface is asked for directly. The
 * cases share no state, since each builds a WindowFixture of its own. Where rows are needed, the
 * list file is written before start(), so that the window comes up with them.
 */
#include "link_table_model.h"
#include "link_table_view.h"
#include "run_controller.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;
using namespace tarnwick;
using namespace tarnwick::testing;

namespace {

// One node of the window's accessibility tree, as a screen reader gets it.
struct Node {
    QAccessible::Role role;
    QString name;
    QString description;
    QAccessible::State state;
    // Not owned, and null for a node with no QObject behind it, so test it before use. It is valid
    // only while the window that was walked lives.
    QObject* object;
    QString path;  // the names from the window down, for the failure messages
};

// Depth first, a parent before its children, so `nodes` keeps the order of the tree. The caller's
// list is appended to, not cleared.
void Walk(QAccessibleInterface* node, const QString& path, QList<Node>& nodes, int depth = 0) {
    // A child may be null or already invalid, which ends that branch alone. The depth limit lets
    // levels 0 to 40 through and stops a tree that leads back into itself from recursing without
    // end.
    if (node == nullptr || !node->isValid() || depth > 40) {
        return;
    }
    // A root "A" with a child "B" gives "/A" and "/A/B". A nameless node leaves an empty step, as
    // in "/A//C", which shows in a failure message where the name is lacking.
    const QString here = path + u'/' + node->text(QAccessible::Name);
    nodes.append({node->role(), node->text(QAccessible::Name), node->text(QAccessible::Description),
                  node->state(), node->object(), here});
    for (int i = 0; i < node->childCount(); ++i) {
        Walk(node->child(i), here, nodes, depth + 1);
    }
}

// A snapshot: names and states are copied as they are now, so a case that changes the window must
// call this again to see the change.
QList<Node> Tree(QWidget& window) {
    QList<Node> nodes;
    Walk(QAccessible::queryAccessibleInterface(&window), {}, nodes);
    return nodes;
}

// Keeps the order of `nodes`; the result is empty when no node has the role.
QList<Node> WithRole(const QList<Node>& nodes, QAccessible::Role role) {
    QList<Node> found;
    for (const Node& n : nodes) {
        if (n.role == role) {
            found.append(n);
        }
    }
    return found;
}

}  // namespace

// Qt Test runs the private slots as separate cases. A failing QVERIFY or QCOMPARE returns from its
// slot at once, and the fixture's destructor still runs.
class AccessibilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyControlHasAName();
    void toolButtonsAreNamedAndDescribedByTheirCommands();
    void eachRowSaysItsStatusAndTick();
    void listColumnsAndStatusFieldsAreNamed();
    void menusAndTheirItemsAreNamed();
};

// Controls a user reaches or reads: none may be nameless to a screen reader.
void AccessibilityTest::everyControlHasAName() {
    WindowFixture f;
    f.writeListFile(ListLine(1, 3, u"https://good.example/"_s));
    MainWindow& window = f.start();
    const QList<Node> nodes = Tree(window);
    // The loop below finds no fault in an empty tree, so a window that exposes next to nothing has
    // to fail here.
    QVERIFY(nodes.size() > 20);
    // Only roles that a user operates or reads are listed. Nodes of other roles, such as plain
    // containers, may stay nameless without failing the case.
    const QAccessible::Role named[] = {
        QAccessible::Window,     QAccessible::ToolBar,     QAccessible::Button,
        QAccessible::PushButton, QAccessible::CheckBox,    QAccessible::MenuItem,
        QAccessible::ButtonMenu, QAccessible::ProgressBar, QAccessible::StatusBar,
        QAccessible::Table,      QAccessible::List,        QAccessible::ColumnHeader,
        QAccessible::Cell,       QAccessible::EditableText};
    int checked = 0;
    for (const Node& n : nodes) {
        // Hidden nodes are passed over, as a user can't reach them in this state of the window.
        if (n.state.invisible ||
            std::find(std::begin(named), std::end(named), n.role) == std::end(named)) {
            continue;
        }
        ++checked;
        // Trimmed first, so a name made of blanks counts as missing. The message gives role, path
        // and object name, because the nameless node can't be told by its name.
        QVERIFY2(!n.name.trimmed().isEmpty(),
                 qPrintable(u"role %1 at %2 (%3) has no name"_s.arg(n.role).arg(n.path).arg(
                     n.object != nullptr ? n.object->objectName() : QString())));
    }
    // Counts the nodes really tested: a tree full of other roles would pass the size check above
    // and still prove nothing.
    QVERIFY(checked > 15);
}

// Goes from each toolbar action to its button and on to the button's interface, so that the spoken
// name is compared with the command it triggers.
void AccessibilityTest::toolButtonsAreNamedAndDescribedByTheirCommands() {
    WindowFixture f;
    MainWindow& window = f.start();
    const QList<Node> nodes = Tree(window);
    int buttons = 0;
    for (QAction* action : window.toolBar()->actions()) {
        auto* button = qobject_cast<QToolButton*>(window.toolBar()->widgetForAction(action));
        // An action shown as something other than a tool button, a separator for instance, gives
        // null from the cast and isn't counted.
        if (button == nullptr) {
            continue;
        }
        ++buttons;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button);
        QVERIFY(node != nullptr);
        if (action->text().isEmpty()) {
            // A widget of its own (the menu button): it names itself.
            QVERIFY(!node->text(QAccessible::Name).isEmpty());
        } else {
            // The mark for the access key is not spoken: an action text "&Open" has to be named
            // "Open". text() returns a copy, so the action itself keeps its mark.
            QCOMPARE(node->text(QAccessible::Name), action->text().remove(u'&'));
        }
        // Asked of both kinds of button, those named by an action and those naming themselves.
        QVERIFY2(!node->text(QAccessible::Description).isEmpty(), qPrintable(action->text()));
    }
    QVERIFY(buttons >= 10);
    const QList<Node> bars = WithRole(nodes, QAccessible::ToolBar);
    QCOMPARE(bars.size(), 1);
    QCOMPARE(bars.first().name, u"Toolbar"_s);
}

// The status image and the check box in words: the status as the name, the tick and the last
// check's verdict as the description, the box's state as its state.
void AccessibilityTest::eachRowSaysItsStatusAndTick() {
    WindowFixture f;
    f.writeListFile(
        ListLine(1, 3, u"https://good.example/"_s) + ListLine(0, 4, u"https://bad.example/"_s) +
        ListLine(1, 5, u"https://new.example/"_s) + ListLine(0, 9, u"https://odd.example/"_s));
    MainWindow& window = f.start();
    // The list may be shown sorted: rows are found by their URL.
    auto rowOf = [&window](const QString& url) {
        // Searches the order of the moment on each call and gives -1 for a URL that isn't there,
        // which callers test before using the row.
        for (int r = 0; r < window.links().size(); ++r) {
            if (window.links().at(r).Url == url) {
                return r;
            }
        }
        return -1;
    };
    const int badRow = rowOf(u"https://bad.example/"_s);
    QVERIFY(badRow >= 0);
    // The verdict is filed under the link's Id, not its row. Only this link gets one, so the other
    // three descriptions expected below end after the tick.
    window.listModel()->setLastCheck(window.links().at(badRow).Id,
                                     LastCheck{u"HTTP 404"_s, ResultKind::NotFound});
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window.listView());
    QVERIFY(table != nullptr && table->tableInterface() != nullptr);
    QCOMPARE(table->role(), QAccessible::Table);
    QVERIFY(!table->text(QAccessible::Name).isEmpty());
    struct Row {
        QString url;
        QString status;
        QString description;
        bool checked;
    };
    // These follow from the ListLine calls above. The first number is the tick: 1 reads "Ticked",
    // 0 "Not ticked". The second is the status: 3 reads "Good", 4 "Bad", and both 5 and 9 read
    // "Unknown".
    const Row rows[] = {
        {u"https://good.example/"_s, u"Good"_s, u"Ticked"_s, true},
        {u"https://bad.example/"_s, u"Bad"_s, u"Not ticked, HTTP 404 (not found)"_s, false},
        {u"https://new.example/"_s, u"Unknown"_s, u"Ticked"_s, true},
        {u"https://odd.example/"_s, u"Unknown"_s, u"Not ticked"_s, false},
    };
    QCOMPARE(table->tableInterface()->rowCount(), 4);
    for (const Row& row : rows) {
        const int r = rowOf(row.url);
        QVERIFY2(r >= 0, qPrintable(row.url));
        QAccessibleInterface* status =
            table->tableInterface()->cellAt(r, LinkTableModel::StatusColumn);
        QAccessibleInterface* url = table->tableInterface()->cellAt(r, LinkTableModel::UrlColumn);
        QVERIFY(status != nullptr && url != nullptr);
        QCOMPARE(url->text(QAccessible::Name), row.url);
        QCOMPARE(status->text(QAccessible::Name), row.status);
        QCOMPARE(status->text(QAccessible::Description), row.description);
        QVERIFY(status->state().checkable);
        // `checked` is a bit field in QAccessible::State; the cast gives QCOMPARE two values of
        // the same type.
        QCOMPARE(bool(status->state().checked), row.checked);
    }
    // A tick by key changes what the description says.
    window.listModel()->setData(window.listModel()->index(badRow, LinkTableModel::StatusColumn),
                                Qt::Checked, Qt::CheckStateRole);
    // The cell is asked for afresh, at the row found before the tick, so the row must not have
    // moved. The verdict has to outlast the change: only "Not ticked" turns into "Ticked".
    QCOMPARE(table->tableInterface()
                 ->cellAt(badRow, LinkTableModel::StatusColumn)
                 ->text(QAccessible::Description),
             u"Ticked, HTTP 404 (not found)"_s);
}

void AccessibilityTest::listColumnsAndStatusFieldsAreNamed() {
    WindowFixture f;
    f.writeListFile(ListLine(1, 3, u"https://good.example/"_s));
    MainWindow& window = f.start();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window.listView());
    QVERIFY(table != nullptr && table->tableInterface() != nullptr);
    QCOMPARE(table->tableInterface()->columnDescription(LinkTableModel::StatusColumn), u"Status"_s);
    QCOMPARE(table->tableInterface()->columnDescription(LinkTableModel::UrlColumn), u"URL"_s);

    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window.statusBar());
    QVERIFY(bar != nullptr);
    QVERIFY(!bar->text(QAccessible::Name).isEmpty());
    // The status text reads as itself, with a word on what it is.
    const QList<Node> nodes = Tree(window);
    // Without this flag the loop would pass when no node carries the object name, having compared
    // nothing.
    bool statusText = false;
    for (const Node& n : nodes) {
        if (n.object != nullptr && n.object->objectName() == u"statusText") {
            statusText = true;
            // The name is the text itself, so what the field is for can only be said in the
            // description.
            QCOMPARE(n.name, window.statusText());
            QVERIFY(!n.description.isEmpty());
        }
    }
    QVERIFY(statusText);
    auto* progress = window.statusBar()->findChild<QProgressBar*>();
    QVERIFY(progress != nullptr);
    QAccessibleInterface* progressNode = QAccessible::queryAccessibleInterface(progress);
    QVERIFY(!progressNode->text(QAccessible::Name).isEmpty());
    QVERIFY(!progressNode->text(QAccessible::Description).isEmpty());
}

// The primary menu, its groups and the list's popup, each item named as its command.
void AccessibilityTest::menusAndTheirItemsAreNamed() {
    WindowFixture f;
    MainWindow& window = f.start();
    // Each menu is walked from its own interface, which needs no menu to be opened on the screen
    // first.
    for (QMenu* menu : {window.primaryMenu(), window.popupMenu()}) {
        QVERIFY(menu != nullptr);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(node != nullptr);
        QVERIFY2(!node->text(QAccessible::Name).isEmpty(), qPrintable(menu->objectName()));
        QList<Node> items;
        Walk(node, {}, items);
        int named = 0;
        // Separators have a role of their own and so need no name here. Walk goes down through the
        // children, so items of nested groups count when the menu exposes them.
        for (const Node& item : WithRole(items, QAccessible::MenuItem)) {
            QVERIFY2(!item.name.trimmed().isEmpty(), qPrintable(item.path));
            ++named;
        }
        // Keeps a menu that exposes few or no items from passing through an almost empty loop.
        QVERIFY2(named >= 5, qPrintable(menu->objectName()));
    }
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(window.menuButton());
    QVERIFY(button != nullptr);
    QVERIFY(!button->text(QAccessible::Name).isEmpty());
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
