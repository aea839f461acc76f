#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace tarnwick {

// The HTML without the end tags that close nothing, or nothing when there are none to drop.
// The parser looks through every open element for each end tag, so a file that opens many
// <DL>s and then closes names that are not open costs it time quadratic in the file; such an
// end tag does nothing but take that time. A tag is dropped only where the parser cannot
// have an element of its name open: no start tag of that name is left unclosed before it,
// and for <p>, which the parser also opens by itself around stray text, no such text may
// have opened one. Wherever the markup is not plain enough to be sure of how the parser
// reads it, the rest of the bytes are kept as they are.
std::optional<QByteArray> DropStrayEndTags(QByteArrayView html);

}  // namespace tarnwick
