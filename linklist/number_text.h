#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace tarnwick {

// A number as the program writes it everywhere: one leading blank for values of 0 or
// more (" 5", " 0"), a minus sign in its place for negative values ("-3").
QString NumberText(std::int64_t value);

// The leading decimal number of a text: leading blanks skipped, an optional sign, digits
// with an optional fraction, rounded to the nearest integer (halves away from zero).
// A text that does not begin with a number gives 0. Values beyond the 32-bit range are
// clamped to it.
std::int32_t LeadingNumber(QStringView text);
// The same for a field of file bytes (digits, signs and blanks are ASCII in every encoding
// the program reads).
std::int32_t LeadingNumber(QByteArrayView text);

}  // namespace tarnwick
