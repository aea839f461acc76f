#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace tarnwick {

// The key URLs compare by: the text lower-cased with Unicode case mapping.
QString SortKey(QStringView url);
QString SortKey(const QString& url);  // shares the text when it has no upper case
// Unsigned comparison of UTF-16 code units, the shorter of two texts first on a prefix.
int CompareKeys(QStringView a, QStringView b);

// Image index shown on each header item (0 "Status", 1 "URL") after a sort: the sort
// direction on the sorted column, kNoHeaderImage elsewhere. Indexes 0..3 name the list
// images "xup", "xdown", "xgood", "xbad"; any other value shows nothing.
inline constexpr int kNoHeaderImage = 4;
std::array<int, 2> SetHeaderArrow(int column, int sortDirection);

}  // namespace tarnwick
