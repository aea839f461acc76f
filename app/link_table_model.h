#pragma once

#include "check_types.h"
#include "link_entry.h"
#include "link_list.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPixmap>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

namespace tarnwick {

// One entry's field before or after a change, by row.
struct RowValue {
    int row = 0;
    std::int32_t value = 0;
};

// The window's link list and the list view's picture of it: one row per entry, the check box
// and status image in the first column, the URL in the second. The model owns the list and is
// its only writer, so every change reaches the view. The check box is a view of the entry's
// Selected: ticking it, by mouse or key, sets Selected at once.
class LinkTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { StatusColumn, UrlColumn, ColumnCount };

    explicit LinkTableModel(QObject* parent = nullptr);

    const LinkList& list() const { return m_list; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Changes the list's order or membership through `change`, then shows every row anew.
    void resetWith(const std::function<void(LinkList&)>& change);
    // New Link: the sample entry at the top, as one inserted row.
    EntryId addNewLink();
    // Puts entries taken from this list back at `row`, with their ids, as inserted rows.
    void insertEntries(int row, const QList<LinkEntry>& entries);
    // Takes `count` rows from `row` out of the list and answers their entries.
    QList<LinkEntry> takeEntries(int row, int count);

    void setStatuses(const QList<RowValue>& statuses);
    void setSelections(const QList<RowValue>& selections);
    void setUrl(int row, const QString& url);
    // A check run's verdicts, each on the entry it was taken from; answers the rows changed.
    QList<int> applyResults(const QList<LinkResult>& results);

    // Entries changed in place; one update covers the span of `rows`.
    void rowsChanged(const QList<int>& rows);
    void allRowsChanged();

    // The last check's verdict on an entry, shown as the status cell's tooltip.
    void setReason(EntryId id, const QString& reason);
    // A status set by hand: the last check's verdict no longer explains it.
    void dropReason(EntryId id);
    QString reason(EntryId id) const { return m_reasons.value(id); }

Q_SIGNALS:
    // A check box was ticked or cleared in the view.
    void ticked();

private:
    void setField(const QList<RowValue>& values, void (LinkList::*set)(int, std::int32_t));

    LinkList m_list;
    std::array<QPixmap, 4> m_images;
    QHash<EntryId, QString> m_reasons;
};

}  // namespace tarnwick
