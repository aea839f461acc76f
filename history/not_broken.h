#pragma once

#include "link_entry.h"

#include <QString>
#include <QStringView>

#include <cstdint>

namespace tarnwick {

// A Bad link the user knows is fine (it opens in a browser, behind a bot wall say): still
// checked every run and Bad in its list, but left out of what counts Bad links. Kept in the
// history per URL, with the verdict and the kind it was marked at.
struct NotBrokenMark {
    QString url;
    qint64 markedAt = 0;        // ms since the epoch, UTC
    std::int32_t status = Bad;  // the verdict it was marked at
    QString kind;               // the result kind's token it was marked at; empty: not known
};

// Whether `mark` still holds for a link whose verdict now is `status`, of the kind `kind` (its
// token): a mark goes by itself once the link's verdict or kind is no longer the one it was
// marked at (a blocked link that starts answering 404 is Bad again). The one rule for the
// window, tarnwick-check and the history alike.
bool MarkHolds(const NotBrokenMark& mark, std::int32_t status, QStringView kind);

}  // namespace tarnwick
