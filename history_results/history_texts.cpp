#include "history_texts.h"

#include "result_kind.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace tarnwick {

namespace {

// "3 Dec" in the local calendar, with the year when it is not this year's. English month
// names whatever the locale, as the rest of the program's words are English.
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

}  // namespace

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
    return QCoreApplication::translate("HistoryTexts", "archived copy from %1")
        .arg(CaptureDate(copy.capturedAt));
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
        return QCoreApplication::translate("HistoryTexts", "OK, checked %1")
            .arg(ShortDate(history.lastChecked));
    }
    const QString reason =
        last.reason.isEmpty() ? QCoreApplication::translate("HistoryTexts", "failed") : last.reason;
    if (history.failuresInARow >= 2 && history.failingSince != 0) {
        return QCoreApplication::translate("HistoryTexts", "%1, since %2 (%3 checks)")
            .arg(reason, ShortDate(history.failingSince), QString::number(history.failuresInARow));
    }
    return QCoreApplication::translate("HistoryTexts", "%1, checked %2")
        .arg(reason, ShortDate(history.lastChecked));
}

}  // namespace tarnwick
