#include "link_table_model.h"

#include "apply_results.h"
#include "history_cache.h"
#include "history_texts.h"
#include "icons.h"
#include "printable_text.h"
#include "result_kind.h"

#include <QSet>

#include <algorithm>

namespace tarnwick {

LinkTableModel::LinkTableModel(QObject* parent)
    : QAbstractTableModel(parent), m_images(ListImages()) {}

int LinkTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_list.size();
}

int LinkTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LinkTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const LinkEntry& entry = m_list.at(index.row());
    if (index.column() == ResultColumn) {
        return resultData(index.row(), role);
    }
    if (index.column() == UrlColumn) {
        return role == Qt::DisplayRole ? QVariant(entry.Url) : QVariant();
    }
    switch (role) {
        case Qt::CheckStateRole:
            return entry.Selected != 0 ? Qt::Checked : Qt::Unchecked;
        case Qt::DecorationRole: {
            // Image Status - 1: Good and Bad have one, Unknown and other values mostly none.
            const std::int64_t image = std::int64_t{entry.Status} - 1;
            if (image >= 0 && image < std::ssize(m_images)) {
                return m_images[static_cast<std::size_t>(image)];
            }
            return {};
        }
        case Qt::ToolTipRole: {
            const auto check = m_lastChecks.constFind(entry.Id);
            if (check == m_lastChecks.constEnd() || check->reason.isEmpty()) {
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
            if (const auto check = m_lastChecks.constFind(entry.Id);
                check != m_lastChecks.constEnd() && !check->reason.isEmpty()) {
                text += QStringLiteral(", ") +
                        PrintableText(ShownReasonWithKind(check->reason, check->kind));
            }
            return text;
        }
        default:
            return {};
    }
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
    const bool checked = value.toInt() == Qt::Checked;
    m_list.setSelected(index.row(), checked ? 1 : 0);
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole, Qt::AccessibleDescriptionRole});
    Q_EMIT ticked();
    return true;
}

Qt::ItemFlags LinkTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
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
        default:
            return {};
    }
}

template <typename Change>
auto LinkTableModel::reset(Change change) {
    beginResetModel();
    struct Done {
        LinkTableModel* model;
        ~Done() {
            // Forget verdicts of entries that are gone, so the map does not outgrow the list.
            QHash<EntryId, LastCheck>& checks = model->m_lastChecks;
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
        const int first = list.size();
        list.insertEntries(first, std::move(entries));
        return first;
    });
}

EntryId LinkTableModel::addNewLink() {
    beginInsertRows({}, 0, 0);
    const EntryId id = m_list.AddNewLink();
    endInsertRows();
    return id;
}

void LinkTableModel::insertEntries(int row, QList<LinkEntry> entries) {
    if (entries.isEmpty()) {
        return;
    }
    row = std::clamp(row, 0, m_list.size());
    beginInsertRows({}, row, row + static_cast<int>(entries.size()) - 1);
    m_list.insertEntries(row, std::move(entries));
    endInsertRows();
}

QList<LinkEntry> LinkTableModel::takeEntries(int row, int count) {
    count = std::min(count, m_list.size() - row);
    if (row < 0 || count <= 0) {
        return {};
    }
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
    reset([&taken](LinkList& list) { list.putBack(std::move(taken)); });
}

QList<RowValue> LinkTableModel::SelectAll(std::int32_t selected) {
    return changed(m_list.SelectAll(selected));
}

QList<RowValue> LinkTableModel::SelectOnStatus(std::int32_t status) {
    return changed(m_list.SelectOnStatus(status));
}

QList<RowValue> LinkTableModel::SelectOnKind(std::int32_t kinds) {
    return changed(m_list.setWhere(EntryField::Selected, 1, [&](const LinkEntry& entry) {
        if (entry.Selected == 1) {
            return false;
        }
        const auto check = m_lastChecks.constFind(entry.Id);
        return check != m_lastChecks.constEnd() && (kinds & KindBit(check->kind)) != 0;
    }));
}

QList<RowValue> LinkTableModel::MarkSelected(std::int32_t status) {
    return changed(m_list.MarkSelected(status));
}

void LinkTableModel::setStatuses(const QList<RowValue>& statuses) {
    m_list.setField(EntryField::Status, statuses);
    changed(statuses);
}

void LinkTableModel::setSelections(const QList<RowValue>& selections) {
    m_list.setField(EntryField::Selected, selections);
    changed(selections);
}

QList<RowValue> LinkTableModel::changed(QList<RowValue> values) {
    QList<int> rows;
    rows.reserve(values.size());
    for (const RowValue& change : values) {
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
        if (applied.contains(result.id)) {
            m_lastChecks.insert(result.id, LastCheck{result.reason, result.kind});
        }
    }
    rowsChanged(rows);
    return rows;
}

void LinkTableModel::rowsChanged(const QList<int>& rows) {
    if (rows.isEmpty()) {
        return;
    }
    const auto [first, last] = std::minmax_element(rows.begin(), rows.end());
    Q_EMIT dataChanged(index(*first, 0), index(*last, ColumnCount - 1));
}

void LinkTableModel::setLastCheck(EntryId id, const LastCheck& check) {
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
    if (known == nullptr) {
        // A screen reader says what an empty cell means.
        return role == Qt::AccessibleTextRole ? QVariant(tr("Not checked yet")) : QVariant();
    }
    if (role == Qt::ToolTipRole) {
        return ChecksToolTip(m_history->lastChecks(m_list.at(row).Url, kToolTipChecks));
    }
    QString text = ResultText(*known);
    if (known->last.status == Bad) {
        if (const ArchivedCopy* copy = m_history->archivedCopy(m_list.at(row).Url)) {
            if (const QString archived = ArchivedCopyText(*copy); !archived.isEmpty()) {
                text += QStringLiteral("; ") + archived;
            }
        }
    }
    return PrintableText(text);
}

void LinkTableModel::setHistory(HistoryCache* history) {
    m_history = history;
    historyChanged();
}

void LinkTableModel::historyWritten(const QList<EntryId>& ids, const QStringList& urls) {
    if (m_history == nullptr) {
        return;
    }
    m_history->forget(urls);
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
    if (m_history != nullptr) {
        m_history->clear();
    }
    if (!m_list.isEmpty()) {
        Q_EMIT dataChanged(index(0, ResultColumn), index(m_list.size() - 1, ResultColumn),
                           {Qt::DisplayRole, Qt::ToolTipRole});
    }
}

void LinkTableModel::archivedCopyFound(const ArchivedCopy& copy) {
    if (m_history == nullptr) {
        return;
    }
    m_history->noteArchivedCopy(copy);
    if (!m_list.isEmpty()) {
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
    const QHash<QString, UrlHistory> known = m_history->summaries(urls);
    return changed(m_list.setWhere(EntryField::Selected, 1, [&](const LinkEntry& entry) {
        const auto it = known.constFind(entry.Url);
        return it != known.cend() && it->failuresInARow >= checks && entry.Selected != 1;
    }));
}

}  // namespace tarnwick
