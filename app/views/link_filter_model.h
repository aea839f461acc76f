#pragma once

#include "link_table_model.h"

#include <QAbstractProxyModel>
#include <QList>
#include <QString>

#include <functional>

namespace tarnwick {

// The list as the view shows it: every row of the list, or while a filter is set only the rows
// it lets through, in the list's order. Without a filter it is the list row for row and passes
// every change on as it comes, so the view keeps its place; with one, a change of the list's
// rows is shown by filtering anew. Rows changed in place stay shown until the next filtering
// (a run's results do not make rows jump away under the pointer).
class LinkFilterModel : public QAbstractProxyModel {
    Q_OBJECT

public:
    // The list rows that pass a filter, ascending.
    using RowTest = std::function<QList<int>(FilterChoice choice, const QString& text)>;

    // `rowsPassing` answers the list rows that pass a filter, ascending.
    LinkFilterModel(QObject* parent, RowTest rowsPassing);

    void setSourceModel(QAbstractItemModel* source) override;
    // Sets the filter (All with no text: none) and filters the list anew.
    void setFilter(FilterChoice choice, const QString& text);
    // Filters the list anew with the filter that is set (after a run, say).
    void refilter();
    bool isFiltering() const { return m_filtering; }
    FilterChoice choice() const { return m_choice; }
    QString text() const { return m_text; }

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;

    // A list row as shown, and back: -1 when it is out of range or filtered out.
    int shownRow(int listRow) const;
    int listRow(int shownRow) const;

private:
    void connectSource(QAbstractItemModel* source);
    void sourceDataChanged(const QModelIndex& first, const QModelIndex& last,
                           const QList<int>& roles);
    void rebuild();

    RowTest m_rowsPassing;
    bool m_filtering = false;
    FilterChoice m_choice = FilterChoice::All;
    QString m_text;
    QList<int> m_rows;  // while filtering: the list rows shown, ascending
    QList<QMetaObject::Connection> m_connections;
};

}  // namespace tarnwick
