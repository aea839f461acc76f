/*
 * Formats integers as text and reads them back from UTF-16 text or raw bytes. Both readers run one
 * template that sees characters only as ints from Unit, so the same ASCII field gives the same
 * number either way.
 */
#include "number_text.h"

#include <limits>

namespace tarnwick {

QString NumberText(std::int64_t value) {
    QString digits = QString::number(value);
    if (value >= 0)
        digits.prepend(u' ');
    return digits;
}

namespace {

int Unit(QChar c) {
    return c.unicode();
}
// Without the cast, a byte such as 0xFF could turn negative where char is signed and pass for the
// -1 that marks the end of the text.
int Unit(char c) {
    return static_cast<unsigned char>(c);
}

template <typename View>
std::int32_t LeadingNumberOf(View text) {
    // 2147483648, one past the largest result, is also the magnitude of the smallest.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto unit = [&](qsizetype at) { return at < n ? Unit(text[at]) : -1; };
    while (unit(i) == ' ')
        ++i;
    bool negative = false;
    if (unit(i) == '+' || unit(i) == '-') {
        negative = unit(i) == '-';
        ++i;
    }
    const auto isDigit = [&](qsizetype at) { return unit(at) >= '0' && unit(at) <= '9'; };
    bool anyDigit = false;
    // Saturates at kLimit so that any number of digits stays defined.
    std::int64_t magnitude = 0;
    while (isDigit(i)) {
        anyDigit = true;
        if (magnitude < kLimit)
            magnitude = magnitude * 10 + (unit(i) - '0');
        ++i;
    }
    if (unit(i) == '.') {
        ++i;
        // Only the first fraction digit counts: "2.49" gives 2, ".5" gives 1.
        if (isDigit(i)) {
            anyDigit = true;
            if (unit(i) >= '5' && magnitude < kLimit)
                ++magnitude;  // halves round away from zero
        }
    }
    if (!anyDigit)
        return 0;
    // The sign comes after rounding, so "-2.5" becomes 3, then -3.
    if (negative)
        return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::min()
                                   : static_cast<std::int32_t>(-magnitude);
    return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::max()
                               : static_cast<std::int32_t>(magnitude);
}

}  // namespace

std::int32_t LeadingNumber(QStringView text) {
    return LeadingNumberOf(text);
}

std::int32_t LeadingNumber(QByteArrayView text) {
    return LeadingNumberOf(text);
}

}  // namespace tarnwick
