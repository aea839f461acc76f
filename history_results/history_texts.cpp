#include "history_texts.h"

#include "reason_texts.h"
#include "result_kind.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace tarnwick {

namespace {

// "3 Dec" in the local calendar, with the year when it is not this year's. English month
// names whatever the locale: tarnwick-check's lines are read by scripts.
QString ShortDate(qint64 msSinceEpoch) {
    const QDate day = QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toLocalTime().date();
    const QLocale english = QLocale::c();
    QString text =
        QString::number(day.day()) + u' ' + english.monthName(day.month(), QLocale::ShortFormat);
    if (day.year() != QDate::currentDate().year()) {
        text += u' ' + QString::number(day.year());
    }
    return text;
}

// The same in the language the window speaks: "3 Dec", "3. Dez." (the catalogue gives the
// form and the locale whose month names it takes).
QString ShownShortDate(qint64 msSinceEpoch) {
    const QDate day = QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toLocalTime().date();
    const QLocale shown = ShownLocale();
    const bool thisYear = day.year() == QDate::currentDate().year();
    return shown.toString(day, thisYear
                                   ? QCoreApplication::translate("HistoryTexts", "d MMM")
                                   : QCoreApplication::translate("HistoryTexts", "d MMM yyyy"));
}

}  // namespace

QLocale ShownLocale() {
    //: The locale whose month and day names the window's dates use.
    return QLocale(QCoreApplication::translate("HistoryTexts", "en_GB"));
}

QString FormerAddressText(const QString& former) {
    return QCoreApplication::translate("HistoryTexts", "was %1").arg(former);
}

QString NotBrokenText(const NotBrokenMark& mark) {
    return QStringLiteral("not broken, marked %1").arg(ShortDate(mark.markedAt));
}

QString ShownNotBrokenText(const NotBrokenMark& mark) {
    return QCoreApplication::translate("HistoryTexts", "not broken, marked %1")
        .arg(ShownShortDate(mark.markedAt));
}

QString CaptureDate(qint64 msSinceEpoch) {
    const QDate day = QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC).date();
    return QString::number(day.day()) + u' ' +
           QLocale::c().monthName(day.month(), QLocale::ShortFormat) + u' ' +
           QString::number(day.year());
}

QString ArchivedCopyText(const ArchivedCopy& copy) {
    if (!copy.found()) {
        return {};
    }
    // The capture's day in UTC, as archives tell it, in the window's language.
    const QDate day = QDateTime::fromMSecsSinceEpoch(copy.capturedAt, Qt::UTC).date();
    return QCoreApplication::translate("HistoryTexts", "archived copy from %1")
        .arg(
            ShownLocale().toString(day, QCoreApplication::translate("HistoryTexts", "d MMM yyyy")));
}

QString FailingSinceText(const UrlHistory& history) {
    if (history.failuresInARow == 0 || history.failingSince == 0) {
        return {};
    }
    return QStringLiteral("since %1 (%2)")
        .arg(ShortDate(history.failingSince))
        .arg(history.failuresInARow);
}

QString ResultText(const UrlHistory& history) {
    if (history.lastChecked == 0) {
        return {};
    }
    const CheckRecord& last = history.last;
    if (last.status == Good) {
        if (last.kind == KindName(ResultKind::Moved) && !last.finalUrl.isEmpty()) {
            return QCoreApplication::translate("HistoryTexts", "moved permanently to %1")
                .arg(last.finalUrl);
        }
        // A Good page that asks the user to look says why, not "OK".
        if (const std::optional<ResultKind> kind = KindOfName(last.kind);
            kind && (KindBit(*kind) & kLookAgainKinds) != 0) {
            return QCoreApplication::translate("HistoryTexts", "%1, checked %2")
                .arg(ShownReasonWithKind(last.reason, *kind), ShownShortDate(history.lastChecked));
        }
        return QCoreApplication::translate("HistoryTexts", "OK, checked %1")
            .arg(ShownShortDate(history.lastChecked));
    }
    const QString reason = last.reason.isEmpty()
                               ? QCoreApplication::translate("HistoryTexts", "failed")
                               : ShownReason(last.reason);
    if (history.failuresInARow >= 2 && history.failingSince != 0) {
        return QCoreApplication::translate("HistoryTexts", "%1, since %2 (%3 checks)")
            .arg(reason, ShownShortDate(history.failingSince),
                 QString::number(history.failuresInARow));
    }
    return QCoreApplication::translate("HistoryTexts", "%1, checked %2")
        .arg(reason, ShownShortDate(history.lastChecked));
}

}  // namespace tarnwick
