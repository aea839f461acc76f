#pragma once

#include "history_store.h"

#include <QString>

namespace tarnwick {

// The words shown for a URL's history: the window's Result column and the checker's text
// output both take them from here. "OK, checked 22 Dec", "HTTP 404, since 3 Dec (4 checks)",
// "moved permanently to ...".
QString ResultText(const UrlHistory& history);
// "was https://old.example/": the address a link had before Use New Address.
QString FormerAddressText(const QString& former);
// "not broken, marked 3 Jan": a Bad link its mark leaves out of the Bad ones.
QString NotBrokenText(const NotBrokenMark& mark);
// "since 3 Dec (4)": how long a failing URL has failed, and how many checks in a row.
QString FailingSinceText(const UrlHistory& history);

}  // namespace tarnwick
