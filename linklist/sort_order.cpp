#include "sort_order.h"

#include <string_view>

namespace tarnwick {

namespace {

int Sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

int SortAStatus(const LinkEntry& a, const LinkEntry& b) {
    return (a.Status > b.Status) - (a.Status < b.Status);
}

int SortDStatus(const LinkEntry& a, const LinkEntry& b) {
    return -SortAStatus(a, b);
}

int SortALink(const LinkEntry& a, const LinkEntry& b) {
    return CompareKeys(SortKey(a.Url), SortKey(b.Url));
}

int SortDLink(const LinkEntry& a, const LinkEntry& b) {
    return -SortALink(a, b);
}

QString SortKey(QStringView url) {
    return url.toString().toLower();
}

int CompareKeys(QStringView a, QStringView b) {
    // char16_t is unsigned, so the standard comparison is by unsigned code unit.
    const std::u16string_view left(a.utf16(), static_cast<std::size_t>(a.size()));
    const std::u16string_view right(b.utf16(), static_cast<std::size_t>(b.size()));
    return Sign(left.compare(right));
}

std::array<int, 2> SetHeaderArrow(int column, int sortDirection) {
    std::array<int, 2> images{};
    for (int i = 0; i < static_cast<int>(images.size()); ++i)
        images[i] = i == column ? sortDirection : kNoHeaderImage;
    return images;
}

}  // namespace tarnwick
