#include "sort_order.h"

namespace tarnwick {

namespace {

// Reduces a comparison result to exactly -1, 0 or 1, so 7 becomes 1 and -3 becomes -1.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

QString SortKey(QStringView url) {
    return url.toString().toLower();
}

QString SortKey(const QString& url) {
    return url.toLower();
}

int CompareKeys(QStringView a, QStringView b) {
    // Qt compares case-sensitively by unsigned UTF-16 code unit, a prefix first.
    return Sign(a.compare(b, Qt::CaseSensitive));
}

std::array<int, 2> SetHeaderArrow(int column, int sortDirection) {
    std::array<int, 2> images{};
    for (int i = 0; i < static_cast<int>(images.size()); ++i)
        images[i] = i == column ? sortDirection : kNoHeaderImage;
    return images;
}

}  // namespace tarnwick
