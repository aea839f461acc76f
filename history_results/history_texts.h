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
// "12 Mar 2023": the day a web archive captured a page, in UTC as archives tell it, always
// with its year, English month names.
QString CaptureDate(qint64 msSinceEpoch);
// "archived copy from 12 Mar 2023", as the window's Result column adds it for a failing link
// whose archived copy is known; empty when the answer found none.
QString ArchivedCopyText(const ArchivedCopy& copy);

}  // namespace tarnwick
