/*
 * Shows a flat source model either row for row or, while a filter is set, through m_rows, the
 * ascending list of source rows to show. Those rows come from the m_rowsPassing callback, asked
 * with the stored choice and text. Source signals are relayed as they are without a filter; with
 * one, inserted and removed rows lead to a reset. shownRow and listRow translate rows between the
 * two models, and the index mapping rests on them. m_rows must stay sorted, as it is searched by
 * halving.
 */
#include "link_filter_model.h"

#include <algorithm>

namespace tarnwick {

LinkFilterModel::LinkFilterModel(QObject* parent, RowTest rowsPassing)
    : QAbstractProxyModel(parent), m_rowsPassing(std::move(rowsPassing)) {}

void LinkFilterModel::setSourceModel(QAbstractItemModel* source) {
    // The reset spans the whole exchange, and the old connections go first, so that no signal of
    // the former source reaches the model once the new one is set.
    beginResetModel();
    for (const QMetaObject::Connection& connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
    m_connections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source != nullptr) {
        connectSource(source);
    }
    m_rows.clear();
    // The filter outlives a change of source: the new rows are asked for with the choice and text
    // in force.
    if (m_filtering && source != nullptr) {
        m_rows = m_rowsPassing(m_choice, m_text);
    }
    endResetModel();
}

void LinkFilterModel::connectSource(QAbstractItemModel* source) {
    // Without a filter every change passes as it is; with one, rows that come, go or move
    // are shown by filtering anew.
    m_connections = {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] { beginResetModel(); }),
        connect(source, &QAbstractItemModel::modelReset, this,
                [this] {
                    // The reset was begun at modelAboutToBeReset; the rows are renewed before it
                    // ends, because views ask for rowCount right after.
                    m_rows = m_filtering ? m_rowsPassing(m_choice, m_text) : QList<int>();
                    endResetModel();
                }),
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex&, int first, int last) {
                    // This handler and the one for rowsInserted both test m_filtering, so the flag
                    // must not change between the two signals, or a begin would lack its end.
                    if (!m_filtering) {
                        beginInsertRows({}, first, last);
                    }
                }),
        connect(source, &QAbstractItemModel::rowsInserted, this,
                [this] { m_filtering ? rebuild() : endInsertRows(); }),
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) {
                    if (!m_filtering) {
                        beginRemoveRows({}, first, last);
                    }
                }),
        connect(source, &QAbstractItemModel::rowsRemoved, this,
                [this] { m_filtering ? rebuild() : endRemoveRows(); }),
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
                [this] { Q_EMIT layoutAboutToBeChanged(); }),
        connect(source, &QAbstractItemModel::layoutChanged, this,
                [this] {
                    if (m_filtering) {
                        m_rows = m_rowsPassing(m_choice, m_text);
                    }
                    Q_EMIT layoutChanged();
                }),
        connect(source, &QAbstractItemModel::dataChanged, this,
                &LinkFilterModel::sourceDataChanged),
        connect(source, &QAbstractItemModel::headerDataChanged, this,
                &QAbstractItemModel::headerDataChanged),
    };
}

void LinkFilterModel::setFilter(FilterChoice choice, const QString& text) {
    m_choice = choice;
    m_text = text;
    // Set before rebuild(), which reads the flag to choose between asking for rows and emptying
    // m_rows.
    m_filtering = choice != FilterChoice::All || !text.isEmpty();
    rebuild();
}

void LinkFilterModel::refilter() {
    if (m_filtering) {
        rebuild();
    }
}

void LinkFilterModel::rebuild() {
    beginResetModel();
    m_rows =
        m_filtering && sourceModel() != nullptr ? m_rowsPassing(m_choice, m_text) : QList<int>();
    endResetModel();
}

void LinkFilterModel::sourceDataChanged(const QModelIndex& first, const QModelIndex& last,
                                        const QList<int>& roles) {
    if (!m_filtering) {
        Q_EMIT dataChanged(index(first.row(), first.column()), index(last.row(), last.column()),
                           roles);
        return;
    }
    // The shown rows within the changed span.
    const auto begin = std::lower_bound(m_rows.cbegin(), m_rows.cend(), first.row());
    const auto end = std::upper_bound(begin, m_rows.cend(), last.row());
    // None of the changed rows is shown; going on would announce a last row that lies before the
    // first.
    if (begin == end) {
        return;
    }
    Q_EMIT dataChanged(index(static_cast<int>(begin - m_rows.cbegin()), first.column()),
                       index(static_cast<int>(end - m_rows.cbegin()) - 1, last.column()), roles);
}

int LinkFilterModel::shownRow(int listRow) const {
    if (sourceModel() == nullptr || listRow < 0 || listRow >= sourceModel()->rowCount()) {
        return -1;
    }
    if (!m_filtering) {
        return listRow;
    }
    // The search gives the first row not below listRow, which may be a later one: in {2, 5, 9},
    // row 4 finds 5, and the comparison turns that into -1.
    const auto found = std::lower_bound(m_rows.cbegin(), m_rows.cend(), listRow);
    return found != m_rows.cend() && *found == listRow ? static_cast<int>(found - m_rows.cbegin())
                                                       : -1;
}

int LinkFilterModel::listRow(int shownRow) const {
    // rowCount() is 0 without a source, so this test covers that case too.
    if (shownRow < 0 || shownRow >= rowCount()) {
        return -1;
    }
    return m_filtering ? m_rows.at(shownRow) : shownRow;
}

QModelIndex LinkFilterModel::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || sourceModel() == nullptr) {
        return {};
    }
    const int row = listRow(proxyIndex.row());
    return row < 0 ? QModelIndex() : sourceModel()->index(row, proxyIndex.column());
}

QModelIndex LinkFilterModel::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid()) {
        return {};
    }
    const int row = shownRow(sourceIndex.row());
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

QModelIndex LinkFilterModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) {
        return {};
    }
    return createIndex(row, column);
}

QModelIndex LinkFilterModel::parent(const QModelIndex&) const {
    return {};
}

int LinkFilterModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || sourceModel() == nullptr) {
        return 0;
    }
    return m_filtering ? static_cast<int>(m_rows.size()) : sourceModel()->rowCount();
}

int LinkFilterModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || sourceModel() == nullptr ? 0 : sourceModel()->columnCount();
}

}  // namespace tarnwick
