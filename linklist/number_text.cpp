#include "number_text.h"

#include <limits>

namespace tarnwick {

QString NumberText(std::int64_t value) {
    QString digits = QString::number(value);
    if (value >= 0)
        digits.prepend(u' ');
    return digits;
}

std::int32_t LeadingNumber(QStringView text) {
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const auto isDigit = [&](qsizetype at) {
        return at < n && text[at] >= u'0' && text[at] <= u'9';
    };
    bool anyDigit = false;
    // Saturates at kLimit so that any number of digits stays defined.
    std::int64_t magnitude = 0;
    while (isDigit(i)) {
        anyDigit = true;
        if (magnitude < kLimit)
            magnitude = magnitude * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        if (isDigit(i)) {
            anyDigit = true;
            if (text[i] >= u'5' && magnitude < kLimit)
                ++magnitude;  // halves round away from zero
        }
    }
    if (!anyDigit)
        return 0;
    if (negative)
        return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::min()
                                   : static_cast<std::int32_t>(-magnitude);
    return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::max()
                               : static_cast<std::int32_t>(magnitude);
}

}  // namespace tarnwick
