#pragma once

#include "history_store.h"

#include <QLocale>
#include <QString>

namespace tarnwick {

// The words the window's Result column shows for a URL's history, in the user's language:
// "OK, checked 22 Dec", "HTTP 404, since 3 Dec (4 checks)", "moved permanently to ...".
QString ResultText(const UrlHistory& history);
// "was https://old.example/": the address a link had before Use New Address, in the window.
QString FormerAddressText(const QString& former);
// "not broken, marked 3 Jan": a Bad link its mark leaves out of the Bad ones, as
// tarnwick-check's result lines tell it (English, for the scripts that read them).
QString NotBrokenText(const NotBrokenMark& mark);
// The same in the window, in the user's language.
QString ShownNotBrokenText(const NotBrokenMark& mark);
// "since 3 Dec (4)": how long a failing URL has failed, and how many checks in a row, as
// tarnwick-check's result lines tell it (English, for the scripts that read them).
QString FailingSinceText(const UrlHistory& history);
// The locale of the window's dates: the one the catalogue names (British English without one).
QLocale ShownLocale();

}  // namespace tarnwick
