#pragma once

#include "history_store.h"

#include <QString>

namespace tarnwick {

// The words shown for a URL's history: the window's Result column and the checker's text
// output both take them from here. "OK, checked 22 Dec", "HTTP 404, since 3 Dec (4 checks)",
// "moved permanently to ...".
QString ResultText(const UrlHistory& history);
// "since 3 Dec (4)": how long a failing URL has failed, and how many checks in a row.
QString FailingSinceText(const UrlHistory& history);
// "12 Mar 2023": the day a web archive captured a page, in UTC as archives tell it, always
// with its year, English month names.
QString CaptureDate(qint64 msSinceEpoch);
// "archived copy from 12 Mar 2023", as the window's Result column adds it for a failing link
// whose archived copy is known; empty when the answer found none.
QString ArchivedCopyText(const ArchivedCopy& copy);

}  // namespace tarnwick
