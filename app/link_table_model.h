#pragma once

#include "link_entry.h"
#include "link_list.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPixmap>

#include <array>
#include <functional>

namespace tarnwick {

// The list view's picture of the window's link list: one row per entry, the check box and
// status image in the first column, the URL in the second. The check box is a view of the
// entry's Selected: ticking it, by mouse or key, sets Selected at once.
class LinkTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { StatusColumn, UrlColumn, ColumnCount };

    explicit LinkTableModel(LinkList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Changes the list's order or membership through `change`, then shows every row anew.
    void resetWith(const std::function<void()>& change);
    // New Link: the sample entry at the top, as one inserted row.
    EntryId addNewLink();
    // Entries changed in place; one update covers the span of `rows`.
    void rowsChanged(const QList<int>& rows);
    void allRowsChanged();

    // The last check's verdict on an entry, shown as the status cell's tooltip.
    void setReason(EntryId id, const QString& reason);
    // A status set by hand: the last check's verdict no longer explains it.
    void dropReason(EntryId id);
    QString reason(EntryId id) const { return m_reasons.value(id); }

private:
    LinkList& m_list;
    std::array<QPixmap, 4> m_images;
    QHash<EntryId, QString> m_reasons;
};

}  // namespace tarnwick
