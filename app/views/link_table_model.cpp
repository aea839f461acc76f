/*
 * Serves a list of links as a table of ticks, status images, check results and imported titles and
 * folders, and passes edits on to the LinkList it holds. The status cell, the filter and the
 * selection by kind take a link's last check from m_lastChecks, by entry id, and otherwise from
 * the history by URL. Marks and former addresses are hashed by URL, so rows with the same URL
 * share them. Edits that may replace or reorder many rows go through reset(), which also trims
 * m_lastChecks; changes of fields are announced through changed() or rowsChanged() as one span of
 * rows.
 */
#include "link_table_model.h"

#include "apply_results.h"
#include "history_cache.h"
#include "history_texts.h"
#include "icons.h"
#include "printable_text.h"
#include "result_kind.h"

#include <QSet>

#include <algorithm>
#include <string>

namespace tarnwick {

namespace {

// Asks the processor to bring `data` into its cache; a hint only, nothing where the compiler
// has no way to say it.
void PrefetchForReading(const void* data) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(data);
#else
    static_cast<void>(data);
#endif
}

// A character as a case-blind search compares it: ASCII letters in lower case, any other by
// Unicode's simple case folding.
char16_t Folded(char16_t c) {
    // ASCII is answered by arithmetic, without a call into Qt's tables: 'Q' is 0x51 and becomes
    // 0x71, 'q'.
    if (c < 0x80) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    }
    return QChar::toCaseFolded(c);
}

// The history's last check of `entry`'s URL as the status cell tells it, when that check gave
// the status the entry has.
std::optional<LastCheck> CheckExplaining(const LinkEntry& entry, const UrlHistory* known) {
    // A status that differs was set by something other than that check, so its reason would not
    // explain what the cell shows.
    if (known == nullptr || known->lastChecked == 0 || known->last.status != entry.Status) {
        return std::nullopt;
    }
    // A kind name that is not known counts as Other, so the reason is still shown. The final
    // address is not filled in; newAddressOf reads it from the history itself.
    return LastCheck{known->last.reason, KindOfName(known->last.kind).value_or(ResultKind::Other)};
}

}  // namespace

LinkTableModel::LinkTableModel(QObject* parent)
    : QAbstractTableModel(parent),
      m_images(ListImages()),
      m_kindImages(StatusKindImages()),
      m_notBrokenImage(NotBrokenImage()) {}

int LinkTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_list.size();
}

int LinkTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LinkTableModel::data(const QModelIndex& index, int role) const {
    // Past this test the index belongs to this model and lies within the list, so the row helpers
    // called below use m_list.at() without testing the row again.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const LinkEntry& entry = m_list.at(index.row());
    if (index.column() == ResultColumn) {
        return resultData(index.row(), role);
    }
    if (index.column() == TitleColumn || index.column() == FolderColumn) {
        return importedData(index.row(), index.column(), role);
    }
    if (index.column() == UrlColumn) {
        return role == Qt::DisplayRole ? QVariant(entry.Url) : QVariant();
    }
    // The other columns named in headerData have returned by now, so these roles are the status
    // cell's.
    switch (role) {
        case Qt::CheckStateRole:
            // A value other than 0 shows as ticked, though setData writes just 1 or 0.
            return entry.Selected != 0 ? Qt::Checked : Qt::Unchecked;
        case Qt::DecorationRole:
            return statusImage(index.row());
        case Qt::ToolTipRole: {
            const std::optional<LastCheck> check = shownCheck(index.row());
            if (!check || check->reason.isEmpty()) {
                return {};
            }
            return PrintableText(ShownReasonWithKind(check->reason, check->kind));
        }
        // What a screen reader says for the cell: its status in words, as the image shows it,
        // and whether it is ticked with the last check's verdict, as the box and the tooltip.
        case Qt::AccessibleTextRole:
            return StatusName(entry.Status);
        case Qt::AccessibleDescriptionRole: {
            QString text = entry.Selected != 0 ? tr("Ticked") : tr("Not ticked");
            if (const std::optional<LastCheck> check = shownCheck(index.row());
                check && !check->reason.isEmpty()) {
                text += QStringLiteral(", ") +
                        PrintableText(ShownReasonWithKind(check->reason, check->kind));
            }
            return text;
        }
        default:
            return {};
    }
}

QVariant LinkTableModel::statusImage(int row) const {
    const std::int32_t status = m_list.at(row).Status;
    // A mark that holds goes before the check's own image, so a marked link does not show as bad
    // or held back.
    if (holdingMark(m_list.at(row)) != nullptr) {
        return m_notBrokenImage;
    }
    if (status == Unknown) {
        return m_kindImages.unknown;
    }
    if (status == Good || status == Bad) {
        if (const std::optional<LastCheck> check = shownCheck(row)) {
            const std::int32_t bit = KindBit(check->kind);
            // The special images need status and kind to agree: a Good link with a look-again
            // kind, or a Bad one with a held-back kind. Other pairs fall through to the plain
            // image.
            if (status == Good && (bit & kLookAgainKinds) != 0) {
                return m_kindImages.lookAgain;
            }
            if (status == Bad && (bit & kHeldBackKinds) != 0) {
                return m_kindImages.heldBack;
            }
        }
    }
    // Image Status - 1: Good and Bad have one, other values of a list file mostly none.
    const std::int64_t image = std::int64_t{status} - 1;
    // The subtraction is done in 64 bits, so the lowest 32-bit status cannot overflow; a status of
    // 0 gives -1 and no image.
    if (image >= 0 && image < std::ssize(m_images)) {
        return m_images[static_cast<std::size_t>(image)];
    }
    return {};
}

std::optional<LastCheck> LinkTableModel::shownCheck(int row) const {
    const LinkEntry& entry = m_list.at(row);
    // A check of this session is taken without comparing statuses; the history's has to pass
    // CheckExplaining first.
    if (const auto check = m_lastChecks.constFind(entry.Id); check != m_lastChecks.constEnd()) {
        return *check;
    }
    if (m_history == nullptr) {
        return std::nullopt;
    }
    const UrlHistory* known =
        m_history->find(row, m_list.size(), [this](int other) { return m_list.at(other).Url; });
    return CheckExplaining(entry, known);
}

QString LinkTableModel::StatusName(std::int32_t status) {
    switch (status) {
        case Good:
            return tr("Good");
        case Bad:
            return tr("Bad");
        default:
            // Any other value in a list file shows no image, as Unknown does.
            return tr("Unknown");
    }
}

bool LinkTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != StatusColumn ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return false;
    }
    // Qt::PartiallyChecked compares unequal to Qt::Checked and so unticks the row.
    const bool checked = value.toInt() == Qt::Checked;
    m_list.setSelected(index.row(), checked ? 1 : 0);
    // The accessible description says "Ticked" or "Not ticked", so it changes along with the box.
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole, Qt::AccessibleDescriptionRole});
    // Sent for a tick set through the view; the bulk selections below return their row values to
    // the caller instead.
    Q_EMIT ticked();
    return true;
}

Qt::ItemFlags LinkTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Without this flag views would not offer the box, and setData would get no ticks from them.
    if (index.column() == StatusColumn) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

QVariant LinkTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    switch (section) {
        case StatusColumn:
            return tr("Status");
        case UrlColumn:
            return tr("URL");
        case ResultColumn:
            return tr("Result");
        case TitleColumn:
            return tr("Title");
        case FolderColumn:
            return tr("Folder");
        default:
            return {};
    }
}

// Runs `change` on the list inside a model reset and returns what it returns. The closing steps
// sit in a destructor, which runs after the return value is made: this serves void and non-void
// changes alike, and the reset is ended even if `change` throws.
template <typename Change>
auto LinkTableModel::reset(Change change) {
    beginResetModel();
    struct Done {
        LinkTableModel* model;
        ~Done() {
            // Forget verdicts of entries that are gone, so the map does not outgrow the list.
            QHash<EntryId, LastCheck>& checks = model->m_lastChecks;
            // erase() gives the iterator after the removed element, so the loop advances by one
            // route or the other and does not step from an erased element.
            for (auto it = checks.begin(); it != checks.end();) {
                it = model->m_list.indexOfId(it.key()) < 0 ? checks.erase(it) : std::next(it);
            }
            if (model->m_history != nullptr) {
                // A load may bring a list another program checked meanwhile.
                model->m_history->clear();
            }
            model->endResetModel();
        }
    } done{this};
    return change(m_list);
}

void LinkTableModel::LoadList() {
    // The change is empty: the point is the reset around it, which makes views read the list
    // afresh, drops checks of entries that are gone and clears the history's cache.
    reset([](LinkList&) {});
}

void LinkTableModel::replaceAll(QList<LinkEntry> entries) {
    reset([&entries](LinkList& list) { list.replaceAll(std::move(entries)); });
}

bool LinkTableModel::SortData(int sortColumn, int sortDirection) {
    return reset([=](LinkList& list) { return list.SortData(sortColumn, sortDirection); });
}

bool LinkTableModel::reorder(const QList<EntryId>& order) {
    return reset([&order](LinkList& list) { return list.reorder(order); });
}

int LinkTableModel::appendEntries(QList<LinkEntry> entries) {
    // New entries, whatever they carry: each gets an id of its own.
    for (LinkEntry& entry : entries) {
        entry.Id = 0;
    }
    return reset([&entries](LinkList& list) {
        // Taken before the insertion, so it is the row of the first new entry: a list of 10
        // entries returns 10.
        const int first = list.size();
        list.insertEntries(first, std::move(entries));
        return first;
    });
}

EntryId LinkTableModel::addNewLink() {
    // The announced row 0 has to match the place where AddNewLink puts the entry; change one and
    // the other must follow.
    beginInsertRows({}, 0, 0);
    const EntryId id = m_list.AddNewLink();
    endInsertRows();
    return id;
}

void LinkTableModel::insertEntries(int row, QList<LinkEntry> entries) {
    // An empty insertion would announce a last row before the first, which Qt does not allow.
    if (entries.isEmpty()) {
        return;
    }
    // A row outside the list moves to the nearer end: with 5 entries, row 9 becomes 5 and the new
    // ones are appended. The ids go to the list as they came, unlike in appendEntries.
    row = std::clamp(row, 0, m_list.size());
    beginInsertRows({}, row, row + static_cast<int>(entries.size()) - 1);
    m_list.insertEntries(row, std::move(entries));
    endInsertRows();
}

QList<LinkEntry> LinkTableModel::takeEntries(int row, int count) {
    // The count is cut to what is left: with 5 entries, row 3 and count 4 take 2. A row at or past
    // the end leaves 0 or less, and nothing is announced.
    count = std::min(count, m_list.size() - row);
    if (row < 0 || count <= 0) {
        return {};
    }
    // No reset() here, so checks of the taken entries stay in m_lastChecks until the next one; an
    // entry put back before that under the same id finds its verdict again.
    beginRemoveRows({}, row, row + count - 1);
    QList<LinkEntry> taken = m_list.takeEntries(row, count);
    endRemoveRows();
    return taken;
}

QList<TakenEntry> LinkTableModel::RemoveSelected() {
    return reset([](LinkList& list) { return list.RemoveSelected(); });
}

QList<TakenEntry> LinkTableModel::RemoveDuplicates() {
    return reset([](LinkList& list) { return list.RemoveDuplicates(); });
}

QList<TakenEntry> LinkTableModel::takeRows(const QList<int>& rows) {
    return reset([&rows](LinkList& list) { return list.takeRows(rows); });
}

void LinkTableModel::putBack(QList<TakenEntry> taken) {
    // The reset that took these entries out dropped their checks of this session. Until
    // setLastCheck gives them back, the status cell goes by the history.
    reset([&taken](LinkList& list) { list.putBack(std::move(taken)); });
}

QList<RowValue> LinkTableModel::SelectAll(std::int32_t selected) {
    return changed(m_list.SelectAll(selected));
}

QList<RowValue> LinkTableModel::SelectOnStatus(std::int32_t status) {
    // Marks matter for Bad alone. Where none can apply, the list's own selection is enough;
    // otherwise Bad links whose mark holds are left unticked.
    if (status != Bad || m_notBroken.isEmpty()) {
        return changed(m_list.SelectOnStatus(status));
    }
    return changed(m_list.setWhere(EntryField::Selected, 1, [&](const LinkEntry& entry) {
        return entry.Status == Bad && entry.Selected != 1 && holdingMark(entry) == nullptr;
    }));
}

QList<RowValue> LinkTableModel::SelectOnKind(std::int32_t kinds) {
    // Links not checked in this session go by the history's last check, read in one query.
    QHash<QString, UrlHistory> fromHistory;
    if (m_history != nullptr) {
        QStringList urls;
        for (const LinkEntry& entry : m_list.entries()) {
            // Ticked entries and those with a check of this session are not asked for, since the
            // condition below does not consult the history for them.
            if (entry.Selected != 1 && !m_lastChecks.contains(entry.Id)) {
                urls.append(entry.Url);
            }
        }
        if (!urls.isEmpty()) {
            fromHistory = m_history->summaries(urls);
        }
    }
    return changed(m_list.setWhere(EntryField::Selected, 1, [&](const LinkEntry& entry) {
        if (entry.Selected == 1) {
            return false;
        }
        std::optional<LastCheck> check;
        // An entry's own check decides even when its kind does not fit; the history is not asked
        // for a second opinion.
        if (const auto own = m_lastChecks.constFind(entry.Id); own != m_lastChecks.constEnd()) {
            check = *own;
        } else if (const auto known = fromHistory.constFind(entry.Url);
                   known != fromHistory.constEnd()) {
            check = CheckExplaining(entry, &*known);
        }
        // `kinds` is a set of bits, so one call can select several kinds. Without a check, a link
        // has no kind and stays as it is.
        return check && (kinds & KindBit(check->kind)) != 0;
    }));
}

// Finds the rows that fit the choice and, if there is text, hold it in their URL or in their last
// check's reason, without regard to case. The list is walked from the top, so the rows come out
// ascending, as LinkFilterModel::RowTest demands.
QList<int> LinkTableModel::rowsPassing(FilterChoice choice, const QString& text) const {
    const bool byKind = choice == FilterChoice::Suspicious || choice == FilterChoice::Blocked;
    // Links not checked in this session go by the history's last check: one query finds the
    // URLs whose last check has the text in its reason or a kind the choice shows.
    QHash<QString, UrlHistory> fromHistory;
    if (m_history != nullptr && (byKind || !text.isEmpty())) {
        QStringList kinds;
        if (byKind) {
            const std::int32_t bits =
                choice == FilterChoice::Suspicious ? kLookAgainKinds : kHeldBackKinds;
            // Turns the bits into names for the query: a mask of 5 gives the names of kinds 0 and
            // 2. Bit 31 is the sign bit and is left out.
            for (int kind = 0; kind < 31; ++kind) {
                if ((bits & (std::int32_t{1} << kind)) != 0) {
                    kinds.append(KindName(static_cast<ResultKind>(kind)));
                }
            }
        }
        // Having the text or a fitting kind is enough to be in this answer, so it may hold more
        // than what passes; choice and text are tested again for each row below.
        fromHistory = m_history->summariesWhere(text, kinds);
    }
    const auto checkOf = [&](const LinkEntry& entry) -> std::optional<LastCheck> {
        if (const auto own = m_lastChecks.constFind(entry.Id); own != m_lastChecks.constEnd()) {
            return *own;
        }
        const auto known = fromHistory.constFind(entry.Url);
        return known == fromHistory.constEnd() ? std::nullopt : CheckExplaining(entry, &*known);
    };
    const auto ofChoice = [&](const LinkEntry& entry) {
        switch (choice) {
            case FilterChoice::All:
                return true;
            case FilterChoice::Bad:
                return entry.Status == Bad;
            case FilterChoice::Good:
                return entry.Status == Good;
            case FilterChoice::Unknown:
                // Takes in odd values from a list file, which StatusName calls Unknown as well.
                return entry.Status != Good && entry.Status != Bad;
            case FilterChoice::Ticked:
                return entry.Selected != 0;
            case FilterChoice::Suspicious:
            case FilterChoice::Blocked: {
                const std::int32_t kinds =
                    choice == FilterChoice::Suspicious ? kLookAgainKinds : kHeldBackKinds;
                // The same pairs of status and kinds that give a link its look-again or held-back
                // image in statusImage, so the filter agrees with what the cell shows unless a
                // mark covers it.
                const std::int32_t status = choice == FilterChoice::Suspicious ? Good : Bad;
                const std::optional<LastCheck> check = checkOf(entry);
                return entry.Status == status && check && (KindBit(check->kind) & kinds) != 0;
            }
        }
        return false;
    };
    // The text folded once; each URL is folded a character at a time as it is searched (Qt's
    // case-blind search folds both sides and takes several times as long over a million URLs).
    std::u16string needle;
    needle.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        // Simple case folding turns one character into one, so the needle keeps the text's length
        // and can be compared position by position.
        needle.push_back(Folded(c.unicode()));
    }
    const auto holds = [&needle](const QString& haystack) {
        const auto* in = reinterpret_cast<const char16_t*>(haystack.constData());
        const std::size_t length = static_cast<std::size_t>(haystack.size());
        if (needle.size() > length) {
            return false;
        }
        // Tries each start in turn: for "b/c" in "A/B/C", starts 0 and 1 fail at the first
        // character, and start 2 matches all three.
        for (std::size_t at = 0; at + needle.size() <= length; ++at) {
            std::size_t i = 0;
            while (i < needle.size() && Folded(in[at + i]) == needle[i]) {
                ++i;
            }
            if (i == needle.size()) {
                return true;
            }
        }
        return false;
    };
    QList<int> rows;
    const QList<LinkEntry>& entries = m_list.entries();
    // Each URL's characters live apart from the list: asking for those a few rows ahead keeps
    // the search from waiting on memory at every row.
    constexpr int kAhead = 8;
    for (int row = 0; row < entries.size(); ++row) {
        // The test keeps the last eight rows from reaching past the end of the list.
        if (row + kAhead < entries.size()) {
            PrefetchForReading(entries.at(row + kAhead).Url.constData());
        }
        const LinkEntry& entry = entries.at(row);
        if (!ofChoice(entry)) {
            continue;
        }
        // The reason is looked up just when the URL lacks the text, which spares a hash lookup for
        // rows that already match.
        if (!text.isEmpty() && !holds(entry.Url)) {
            const std::optional<LastCheck> check = checkOf(entry);
            if (!check || !holds(check->reason)) {
                continue;
            }
        }
        rows.append(row);
    }
    return rows;
}

QList<RowValue> LinkTableModel::MarkSelected(std::int32_t status) {
    return changed(m_list.MarkSelected(status));
}

void LinkTableModel::setStatuses(const QList<RowValue>& statuses) {
    // The list is changed before the rows are announced, because views read the new values in
    // answer to the signal.
    m_list.setField(EntryField::Status, statuses);
    changed(statuses);
}

void LinkTableModel::setSelections(const QList<RowValue>& selections) {
    m_list.setField(EntryField::Selected, selections);
    changed(selections);
}

// Announces the rows named in `values` and hands the values back unchanged, so a caller can return
// them in the same statement.
QList<RowValue> LinkTableModel::changed(QList<RowValue> values) {
    QList<int> rows;
    rows.reserve(values.size());
    for (const RowValue& change : values) {
        // Rows outside the list are passed over; one of them at either end of the span would make
        // an invalid index in rowsChanged.
        if (change.row >= 0 && change.row < m_list.size()) {
            rows.append(change.row);
        }
    }
    rowsChanged(rows);
    return values;
}

void LinkTableModel::setUrl(int row, const QString& url) {
    if (row < 0 || row >= m_list.size()) {
        return;
    }
    // The entry keeps its id and with it the check of this session; dropLastCheck is there to
    // remove that.
    m_list.setUrl(row, url);
    rowsChanged({row});
}

QList<int> LinkTableModel::applyResults(const QList<LinkResult>& results) {
    // Entries are found by id, so a result lands on its link wherever it has moved; results
    // for removed or re-addressed entries are dropped.
    const QList<int> rows = ApplyResults(m_list, results);
    QSet<EntryId> applied;
    applied.reserve(rows.size());
    for (int row : rows) {
        applied.insert(m_list.at(row).Id);
    }
    for (const LinkResult& result : results) {
        // Results that were not applied must not leave a verdict behind. If an id comes twice, the
        // later result replaces the earlier one.
        if (applied.contains(result.id)) {
            m_lastChecks.insert(result.id, LastCheck{result.reason, result.kind, result.finalUrl});
            // A mark goes once the verdict or kind it was made at changes, as in the history.
            if (const auto mark = m_notBroken.constFind(result.url);
                mark != m_notBroken.cend() &&
                !MarkHolds(*mark, result.status, KindName(result.kind))) {
                m_notBroken.erase(mark);
            }
        }
    }
    rowsChanged(rows);
    return rows;
}

void LinkTableModel::rowsChanged(const QList<int>& rows) {
    if (rows.isEmpty()) {
        return;
    }
    // One signal covers the span from lowest to highest row: rows 3, 40 and 7 announce 3 to 40,
    // with the untouched rows between. The rows may come in whatever order.
    const auto [first, last] = std::minmax_element(rows.begin(), rows.end());
    Q_EMIT dataChanged(index(*first, 0), index(*last, ColumnCount - 1));
}

void LinkTableModel::setLastCheck(EntryId id, const LastCheck& check) {
    // No row is announced here, so the cell is redrawn when something else announces it.
    m_lastChecks.insert(id, check);
}

void LinkTableModel::dropLastCheck(EntryId id) {
    m_lastChecks.remove(id);
}

QVariant LinkTableModel::resultData(int row, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole) {
        return {};
    }
    const UrlHistory* known =
        m_history == nullptr ? nullptr : m_history->find(row, m_list.size(), [this](int other) {
            return m_list.at(other).Url;
        });
    // A holding mark replaces the result text, while the tooltip still lists the checks behind it.
    if (const NotBrokenMark* mark = holdingMark(m_list.at(row));
        mark != nullptr && role != Qt::ToolTipRole) {
        return ShownNotBrokenText(*mark);
    }
    const auto former = m_former.constFind(m_list.at(row).Url);
    if (known == nullptr) {
        // A link that was given a new address and has no history under it yet shows the former one
        // instead of an empty cell.
        if (former != m_former.cend() && role != Qt::ToolTipRole) {
            return PrintableText(FormerAddressText(*former));
        }
        // A screen reader says what an empty cell means.
        return role == Qt::AccessibleTextRole ? QVariant(tr("Not checked yet")) : QVariant();
    }
    if (role == Qt::ToolTipRole) {
        return ChecksToolTip(m_history->lastChecks(m_list.at(row).Url, kToolTipChecks));
    }
    QString text = ResultText(*known);
    // An archived copy is mentioned for a link whose last check was Bad; if there is nothing to
    // say of the copy, the separator is left out too.
    if (known->last.status == Bad) {
        if (const ArchivedCopy* copy = m_history->archivedCopy(m_list.at(row).Url)) {
            if (const QString archived = ArchivedCopyText(*copy); !archived.isEmpty()) {
                text += QStringLiteral("; ") + archived;
            }
        }
    }
    if (former != m_former.cend()) {
        text += QStringLiteral(", ") + FormerAddressText(*former);
    }
    // Applied after joining, so that the result, the copy's text and the former address all go
    // through it.
    return PrintableText(text);
}

void LinkTableModel::keepImported(const QList<LinkMetadata>& links) {
    for (const LinkMetadata& link : links) {
        // Kept by URL: a later link with the same URL replaces the earlier one.
        m_imported.insert(link.url, link);
    }
    // An empty list would give a last row of -1. Otherwise both columns are announced in full,
    // since the URLs may stand on rows anywhere in the list.
    if (!m_list.isEmpty()) {
        Q_EMIT dataChanged(index(0, TitleColumn), index(m_list.size() - 1, FolderColumn),
                           {Qt::DisplayRole, Qt::ToolTipRole});
    }
}

QVariant LinkTableModel::importedData(int row, int column, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    const QString& url = m_list.at(row).Url;
    const LinkMetadata* kept = nullptr;
    // What was imported into this model goes before what the history remembers for the URL.
    if (const auto own = m_imported.constFind(url); own != m_imported.cend()) {
        kept = &*own;
    } else if (m_history != nullptr) {
        kept = m_history->findMetadata(row, m_list.size(),
                                       [this](int other) { return m_list.at(other).Url; });
    }
    if (kept == nullptr) {
        return {};
    }
    // A folder path of "Work" and "News" reads "Work / News".
    const QString text = column == TitleColumn ? kept->title : kept->folder.join(u" / ");
    return PrintableText(text);
}

void LinkTableModel::setHistory(HistoryCache* history) {
    // With nullptr the history is taken away: historyChanged() then empties the marks and former
    // addresses that came from it.
    m_history = history;
    historyChanged();
}

void LinkTableModel::historyWritten(const QList<EntryId>& ids, const QStringList& urls) {
    if (m_history == nullptr) {
        return;
    }
    // Forgotten before the rows are announced, or views would read the old summaries again.
    m_history->forget(urls);
    // Starting values for an empty span: if none of the ids is in the list, last stays -1 and
    // nothing is announced. Ids on rows 9 and 4 announce 4 to 9.
    int first = m_list.size();
    int last = -1;
    for (EntryId id : ids) {
        const int row = m_list.indexOfId(id);
        if (row >= 0) {
            first = std::min(first, row);
            last = std::max(last, row);
        }
    }
    if (last >= 0) {
        Q_EMIT dataChanged(index(first, ResultColumn), index(last, ResultColumn),
                           {Qt::DisplayRole, Qt::ToolTipRole});
    }
}

void LinkTableModel::historyChanged() {
    // Noted before clearing: if there were marks and now are none, the status images must still be
    // redrawn to lose them.
    const bool hadMarks = !m_notBroken.isEmpty();
    m_notBroken.clear();
    m_former.clear();
    if (m_history != nullptr) {
        // The cache is emptied before the redraw below, so that the cells are filled from what the
        // history holds now.
        m_history->clear();
        m_notBroken = m_history->notBrokenMarks();
        m_former = m_history->formerAddresses();
    }
    if (!m_list.isEmpty()) {
        Q_EMIT dataChanged(index(0, ResultColumn), index(m_list.size() - 1, ResultColumn),
                           {Qt::DisplayRole, Qt::ToolTipRole});
        if (hadMarks || !m_notBroken.isEmpty()) {
            Q_EMIT dataChanged(index(0, StatusColumn), index(m_list.size() - 1, StatusColumn),
                               {Qt::DecorationRole});
        }
    }
}

void LinkTableModel::archivedCopyFound(const ArchivedCopy& copy) {
    if (m_history == nullptr) {
        return;
    }
    m_history->noteArchivedCopy(copy);
    if (!m_list.isEmpty()) {
        // The copy belongs to a URL, which may stand on several rows, so the whole column is
        // announced.
        Q_EMIT dataChanged(index(0, ResultColumn), index(m_list.size() - 1, ResultColumn),
                           {Qt::DisplayRole});
    }
}

QList<RowValue> LinkTableModel::SelectBadInARow(std::int32_t checks) {
    if (m_history == nullptr) {
        return {};
    }
    QStringList urls;
    urls.reserve(m_list.size());
    for (const LinkEntry& entry : m_list.entries()) {
        urls.append(entry.Url);
    }
    // One query for the whole list rather than one for each link.
    const QHash<QString, UrlHistory> known = m_history->summaries(urls);
    return changed(m_list.setWhere(EntryField::Selected, 1, [&](const LinkEntry& entry) {
        const auto it = known.constFind(entry.Url);
        // With `checks` at 3, links that failed 3 or more times in a row are ticked, unless they
        // are ticked already or a mark says they are not broken.
        return it != known.cend() && it->failuresInARow >= checks && entry.Selected != 1 &&
               holdingMark(entry) == nullptr;
    }));
}

// The mark for the entry's URL, if it still fits the entry's status and kind, else nullptr. The
// pointer leads into m_notBroken and must not be kept across a change of that hash.
const NotBrokenMark* LinkTableModel::holdingMark(const LinkEntry& entry) const {
    const auto mark = m_notBroken.constFind(entry.Url);
    if (mark == m_notBroken.cend()) {
        return nullptr;
    }
    // Without a check in this session the history's last one, which the mark was made at.
    const auto check = m_lastChecks.constFind(entry.Id);
    // Without a check of this session the mark is compared with its own kind, so the entry's
    // status alone decides.
    const QString kind = check != m_lastChecks.cend() ? KindName(check->kind) : mark->kind;
    return MarkHolds(*mark, entry.Status, kind) ? &*mark : nullptr;
}

// Builds a mark without storing it; keepMarks does that. The kind comes from this session's check
// or else from the history, and stays empty if neither knows the link.
NotBrokenMark LinkTableModel::markFor(const LinkEntry& entry, qint64 now) const {
    NotBrokenMark mark{entry.Url, now, Bad, {}};
    if (const auto check = m_lastChecks.constFind(entry.Id); check != m_lastChecks.cend()) {
        mark.kind = KindName(check->kind);
    } else if (m_history != nullptr) {
        const int row = m_list.indexOfId(entry.Id);
        // The entry is looked up by id because the history is asked by row; one that is no longer
        // in the list gives -1 and is not looked up.
        if (const UrlHistory* known =
                row < 0 ? nullptr : m_history->find(row, m_list.size(), [this](int r) {
                    return m_list.at(r).Url;
                })) {
            mark.kind = known->last.kind;
        }
    }
    return mark;
}

void LinkTableModel::keepMarks(const QList<NotBrokenMark>& marks) {
    QStringList urls;
    for (const NotBrokenMark& mark : marks) {
        // A mark already kept for the URL is replaced. This updates the model's own copy and
        // writes nothing to the history.
        m_notBroken.insert(mark.url, mark);
        urls.append(mark.url);
    }
    urlsChanged(urls);
}

void LinkTableModel::dropMarks(const QStringList& urls) {
    for (const QString& url : urls) {
        m_notBroken.remove(url);
    }
    urlsChanged(urls);
}

qsizetype LinkTableModel::notBrokenCount() const {
    if (m_notBroken.isEmpty()) {
        return 0;
    }
    // Counts rows, not marks: a marked URL that stands in the list twice counts twice.
    return std::count_if(m_list.entries().begin(), m_list.entries().end(),
                         [this](const LinkEntry& entry) {
                             return entry.Status == Bad && holdingMark(entry) != nullptr;
                         });
}

NewAddressOffer LinkTableModel::newAddressOf(int row,
                                             const std::function<bool(const QString&)>& listed,
                                             QString& address) const {
    const LinkEntry& entry = m_list.at(row);
    std::optional<ResultKind> kind;
    // A check of this session gives both kind and address. The history's is used when its status
    // is still the entry's, the same condition as in CheckExplaining.
    if (const auto check = m_lastChecks.constFind(entry.Id); check != m_lastChecks.cend()) {
        kind = check->kind;
        address = check->finalUrl;
    } else if (const UrlHistory* known =
                   m_history == nullptr
                       ? nullptr
                       : m_history->find(row, m_list.size(),
                                         [this](int r) { return m_list.at(r).Url; });
               known != nullptr && known->last.status == entry.Status) {
        kind = KindOfName(known->last.kind);
        address = known->last.finalUrl;
    }
    // No check, or a kind name that is not known: `address` is emptied, so the caller does not go
    // on with an old value. In other cases it holds the check's final address, whatever the offer
    // turns out to be.
    if (!kind) {
        address.clear();
        return NewAddressOffer::NotMoved;
    }
    return OfferOfNewAddress(entry.Url, address, entry.Status, *kind, listed);
}

void LinkTableModel::keepFormer(const QList<QPair<QString, QString>>& moves) {
    QStringList urls;
    for (const auto& [url, former] : moves) {
        // The key is the URL the link has now and the value the one it had before, since
        // resultData looks it up by the present URL.
        m_former.insert(url, former);
        urls.append(url);
    }
    urlsChanged(urls);
}

void LinkTableModel::dropFormer(const QStringList& urls) {
    for (const QString& url : urls) {
        m_former.remove(url);
    }
    urlsChanged(urls);
}

void LinkTableModel::urlsChanged(const QStringList& urls) {
    // As a set, the URLs cost one lookup for each row, however many there are, and rows that share
    // a URL are found together.
    const QSet<QString> changedUrls(urls.begin(), urls.end());
    QList<int> rows;
    for (int row = 0; row < m_list.size(); ++row) {
        if (changedUrls.contains(m_list.at(row).Url)) {
            rows.append(row);
        }
    }
    rowsChanged(rows);
}

}  // namespace tarnwick
