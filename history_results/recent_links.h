#pragma once

#include "check_types.h"
#include "history_store.h"

#include <QList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <optional>

namespace tarnwick {

// How old a Good check may be and still spare its link the request: "30m", "12h", "1d" (a
// whole number above 0 of minutes, hours or days) in milliseconds; nothing for any other
// text. tarnwick-check's --max-age and the window's MaxAge= read it alike.
std::optional<qint64> ParseMaxAge(QStringView text);

// Whether a run that may take links from the history takes this one rather than requesting
// it: its status is Good and the history's last check of it was Good, less than `maxAgeMs`
// before `now`. Bad, Unknown and never-checked links are always requested.
bool IsRecentlyGood(std::int32_t status, const UrlHistory* history, qint64 now, qint64 maxAgeMs);

// Takes out of `range` the links IsRecentlyGood spares, before the run starts, and answers
// what the run reports of them instead: Good, kind Recent, the last check's HTTP status and
// final URL, and how long ago it was. `statusOf` gives an entry's status; `historyOf` what
// the history knows of a URL (nothing when never checked).
QList<LinkResult> TakeRecentLinks(
    QList<RunItem>& range, int singleLink, qint64 now, qint64 maxAgeMs,
    const std::function<std::int32_t(EntryId)>& statusOf,
    const std::function<std::optional<UrlHistory>(const QString&)>& historyOf);

}  // namespace tarnwick
