/*
 * Writes a SARIF log as one JSON text in pieces. The constructor emits everything up to the opened
 * results array, add() appends one result object per place, and finish() closes what is still
 * open, so the text is valid JSON only after finish() and nothing may be added later. The rules
 * are listed in the order of AllKinds(), and the index in each result relies on that same order.
 * Separators and fingerprints depend on state kept between the add() calls.
 */
#include "sarif_sink.h"

#include "place_text.h"
#include "result_kind.h"
#include "result_tally.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace tarnwick {

namespace {

// What each kind means and what to do about it, as the rules tell them.
struct KindHelp {
    // The token as KindName() gives it, which HelpOf() compares with.
    const char* kind;
    const char* help;
};

// A kind without a row here still gets its rule, but with an empty help text. The texts are
// decoded as Latin-1.
constexpr KindHelp kHelp[] = {
    {"ok", "The link answered with the page."},
    {"moved", "The link is redirected for good; point it at the address it moves to."},
    {"moved-home",
     "The deep link now ends on its site's home page: the page it pointed at is likely gone. "
     "Find where the page went, or remove the link."},
    {"not-found", "The server says the page is not there (404 or 410). Fix or remove the link."},
    {"no-such-host", "The host name does not resolve. Check the spelling, or remove the link."},
    {"refused", "The host refused the connection. The site may be down or moved."},
    {"timeout", "No answer came within the wait. Check the link again later or raise the wait."},
    {"certificate",
     "The site's certificate was refused or could not be verified. Do not trust the page until "
     "this is fixed."},
    {"blocked",
     "The site's bot protection answered in place of the page; the link may well work in a "
     "browser."},
    {"rate-limited", "The site asked for fewer requests. Check the link again later."},
    {"server-error", "The server failed (5xx). Check the link again later."},
    {"client-error", "The server refused the request (4xx). Fix or remove the link."},
    {"auth", "The page needs a login (401 or 407)."},
    {"other", "The link could not be checked; the result's message says why."},
    {"refresh-to-broken",
     "The page moves on at once to an address that fails. Point the link at a working page."},
    {"soft-404", "The page answers, but says it is missing. Fix or remove the link."},
    {"login", "The link ends on a login page: what it pointed at may need an account now."},
    {"recent",
     "The link was Good in the history a short while ago (--max-age) and was not asked again."},
    {"accepted",
     "The site's rules in sites.ini (Accept=) count this answer Good; the reason says what it "
     "was."},
    {"skipped", "The site's rules in sites.ini (Skip=yes) leave the link unchecked."},
};

// A linear search is enough, as it runs once per kind while the rules are built.
QString HelpOf(const QString& kind) {
    for (const KindHelp& row : kHelp) {
        if (kind == QLatin1StringView(row.kind)) {
            return QString::fromLatin1(row.help);
        }
    }
    return {};
}

// "not-found" as a rule's name: "NotFound".
QString RuleName(const QString& kind) {
    QString name;
    // Starts true so that the first letter is raised; a hyphen is dropped and sets it again.
    // "no-such-host" becomes "NoSuchHost", and "soft-404" becomes "Soft404", since a digit has no
    // upper case.
    bool upper = true;
    for (const QChar c : kind) {
        if (c == u'-') {
            upper = true;
            continue;
        }
        name += upper ? c.toUpper() : c;
        upper = false;
    }
    return name;
}

QString Compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace

// The body reads m_workingFolder and m_out, not the parameters, which have been moved from by
// then. The head is written here rather than at the first result, so a run with nothing to report
// still ends as a complete log.
SarifSink::SarifSink(TextOut out, QString workingFolder)
    : m_out(std::move(out)), m_workingFolder(std::move(workingFolder)) {
    QJsonArray rules;
    for (const ResultKind kind : AllKinds()) {
        const QString id = KindName(kind);
        const QString words = KindWords(kind);
        // The suspicious mask is tested first, so a kind in both masks is a warning, and one in
        // neither is an error. This is only the rule's default: add() puts a level of its own on
        // each result.
        constexpr std::int32_t kGoodKinds =
            KindBit(ResultKind::Ok) | KindBit(ResultKind::Moved) | KindBit(ResultKind::MovedHome);
        const QString level = (KindBit(kind) & kSuspiciousKinds) != 0 ? QStringLiteral("warning")
                              : (KindBit(kind) & kGoodKinds) != 0     ? QStringLiteral("none")
                                                                      : QStringLiteral("error");
        rules.append(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), RuleName(id)},
            {QStringLiteral("shortDescription"), QJsonObject{{QStringLiteral("text"), words}}},
            {QStringLiteral("fullDescription"),
             QJsonObject{{QStringLiteral("text"), QStringLiteral("Link check result: ") + words}}},
            {QStringLiteral("help"), QJsonObject{{QStringLiteral("text"), HelpOf(id)}}},
            {QStringLiteral("defaultConfiguration"), QJsonObject{{QStringLiteral("level"), level}}},
        });
    }
    const QJsonObject driver{
        {QStringLiteral("name"), QStringLiteral("tarnwick-check")},
        {QStringLiteral("version"), QCoreApplication::applicationVersion()},
        {QStringLiteral("rules"), rules},
    };
    const QJsonObject base{
        {QStringLiteral("SRCROOT"),
         QJsonObject{
             {QStringLiteral("uri"),
              QString::fromLatin1(QUrl::fromLocalFile(m_workingFolder + u'/').toEncoded())}}}};
    // Assembled by hand because the results array has to stay open, which a finished QJsonDocument
    // can't express. Four brackets are left open at the end: the log, its runs array, the run and
    // its results.
    QString head = QStringLiteral(
        "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\",\"version\":\"2.1.0\","
        "\"runs\":[{\"tool\":{\"driver\":");
    head += Compact(driver);
    head += QStringLiteral("},\"originalUriBaseIds\":");
    head += Compact(base);
    head += QStringLiteral(",\"results\":[");
    m_out(head);
}

// Good links of an unsuspicious kind and skipped links give no result, and neither does a record
// without places.
void SarifSink::add(const ResultRecord& record) {
    const bool suspicious = record.good && IsSuspiciousKind(record.kind);
    if ((record.good && !suspicious) || record.skipped) {
        return;
    }
    const QString words = ReasonText(record);
    for (const ResultPosition& position : record.positions) {
        const QString path = RelativePath(position.file, m_workingFolder);
        // The count tells apart repeats of a URL in one file: the first place is hashed with 1,
        // the second with 2. The line number is left out of the hash, so moving a link down a few
        // lines keeps its fingerprint. Changing the hashed text or its order would change the
        // fingerprints of results already known to a scanner.
        const int occurrence = ++m_seen[path + u'\n' + record.url];
        const QByteArray print = QCryptographicHash::hash(
            (path + u'\n' + record.url + u'\n' + QString::number(occurrence)).toUtf8(),
            QCryptographicHash::Sha256);
        // A token that names no known kind falls back to Other, so the rule's id and index are
        // both taken from this value and agree with each other.
        const ResultKind kind = KindOfName(record.kind).value_or(ResultKind::Other);
        QJsonObject result{
            {QStringLiteral("ruleId"), KindName(kind)},
            {QStringLiteral("ruleIndex"), static_cast<int>(AllKinds().indexOf(kind))},
            {QStringLiteral("level"),
             suspicious ? QStringLiteral("warning") : QStringLiteral("error")},
            {QStringLiteral("message"),
             QJsonObject{{QStringLiteral("text"), record.url + QStringLiteral(": ") + words}}},
            {QStringLiteral("partialFingerprints"),
             QJsonObject{
                 {QStringLiteral("tarnwickLink/v1"), QString::fromLatin1(print.toHex().left(32))}}},
        };
        // Without a path the result carries no location. A relative path is percent-encoded except
        // for its slashes: "my lists/a.txt" becomes "my%20lists/a.txt", to be resolved against
        // SRCROOT.
        if (!path.isEmpty()) {
            // A file outside the working folder is named by its absolute file: URI.
            const QJsonObject artifact =
                QDir::isAbsolutePath(path)
                    ? QJsonObject{{QStringLiteral("uri"),
                                   QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded())}}
                    : QJsonObject{{QStringLiteral("uri"),
                                   QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))},
                                  {QStringLiteral("uriBaseId"), QStringLiteral("SRCROOT")}};
            QJsonObject physical{{QStringLiteral("artifactLocation"), artifact}};
            // SARIF counts lines and columns from 1, so an unknown 0 is left out instead of
            // written; a column is told only together with a line.
            if (position.line > 0) {
                QJsonObject region{{QStringLiteral("startLine"), position.line}};
                if (position.column > 0) {
                    region.insert(QStringLiteral("startColumn"), position.column);
                }
                physical.insert(QStringLiteral("region"), region);
            }
            result.insert(QStringLiteral("locations"),
                          QJsonArray{QJsonObject{{QStringLiteral("physicalLocation"), physical}}});
        }
        // The comma goes before each result but the first, across all records, so no trailing
        // comma is left when the run ends.
        m_out((m_hasResults ? QStringLiteral(",") : QString()) + Compact(result));
        m_hasResults = true;
    }
}

// Closes the results, the run, the runs array and the log, in that order. The summary is not used,
// so a cancelled run ends the same way.
void SarifSink::finish(const ResultSummary&) {
    m_out(QStringLiteral("]}]}\n"));
}

}  // namespace tarnwick
