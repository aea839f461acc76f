#include "report_page.h"
#include "html_dom.h"
#include "record_fields.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tarnwick {
namespace {

using testing::HtmlDom;

ResultRecord Bad(const QString& url, const char* kind, int inARow, qint64 since) {
    ResultRecord r;
    r.url = url;
    r.kind = QString::fromLatin1(kind);
    r.reason = QStringLiteral("HTTP 404");
    r.http = 404;
    r.failuresInARow = inARow;
    r.failingSince = since;
    r.positions = {{QStringLiteral("links.txt"), inARow + 1, 0, {}}};
    return r;
}

ResultRecord Good(const QString& url, const char* kind = "ok") {
    ResultRecord r;
    r.url = url;
    r.good = true;
    r.kind = QString::fromLatin1(kind);
    r.reason = QStringLiteral("HTTP 200");
    r.http = 200;
    return r;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records whose every text tries to become markup, a live link or a parser's undoing.
TEST(ReportPage, HostileTextsStayTextAndEveryBadLinkIsThereWithScriptsOff) {
    const QString markup = QStringLiteral("https://x.example/\"><script>alert(1)</script><b>");
    const QString controls = QStringLiteral("https://y.example/a\u0001b\u007f\u0085c\uffff");
    struct Hostile {
        QString url;
        bool live;  // may be a link
    } hostile[] = {
        {markup, true},
        {QStringLiteral("javascript:alert(document.cookie)"), false},
        {QStringLiteral(" JAVASCRIPT:alert(1)"), false},
        {QStringLiteral("\u0001javascript:alert(1)"), false},
        {QStringLiteral("data:text/html,<script>alert(1)</script>"), false},
        {QStringLiteral("HTTPS://caps.example/'quote'&amp;"), true},
        {controls, true},
    };
    ReportPageInput input;
    input.listName = QStringLiteral("<i>list</i>.txt");
    for (const Hostile& h : hostile) {
        ResultRecord r = Bad(h.url, "not-found", 2, 1);
        r.title = QStringLiteral("<img src=x onerror=alert(1)> \"title\"\nline");
        r.reason = QStringLiteral("HTTP 404 </td></tr></table><script>alert(2)</script>");
        r.archivedUrl = QStringLiteral("javascript:alert(3)");
        r.positions = {{QStringLiteral("a<b>.txt"), 3, 4, {}},
                       {QString(), 0, 0, {QStringLiteral("</td>folder"), QStringLiteral("x")}}};
        input.add(r);
    }
    ResultRecord odd = Bad(QStringLiteral("https://kind.example/"), "<b>bold</b>", 1, 1);
    odd.archivedUrl = QStringLiteral("https://web.archive.example/2020/https://kind.example/");
    odd.archivedAt = 1'600'000'000'000;
    input.add(odd);
    input.add(Good(QStringLiteral("https://fine.example/")));
    input.add(Good(QStringLiteral("https://gone.example/"), "soft-404"));
    // Statuses set by hand: no check told their kind, Good and Bad alike.
    input.add(Good(QStringLiteral("https://hand-good.example/"), ""));
    input.add(Bad(QStringLiteral("https://hand-bad.example/"), "", 0, 0));
    input.runs = {{1, 1'700'000'000'000, QStringLiteral("cli"), 5, 2, 1},
                  {2, 1'700'086'400'000, QStringLiteral("window"), 4, 3, 1}};

    // Only the links the page lists are kept: of the Good ones it tells the counts alone.
    EXPECT_EQ(input.listed().size(), std::size(hostile) + 3);
    const QByteArray page = ReportPageHtml(input);
    const HtmlDom dom(page);
    ASSERT_TRUE(dom.parsed());
    // Nothing but the page's own script and markup: no element the texts tried to make.
    EXPECT_EQ(dom.count("//script"), 1);
    EXPECT_EQ(dom.count("//img | //b | //i"), 0);
    EXPECT_EQ(dom.count("//*[@onerror]"), 0);
    // No outside resource: nothing with a src, no style sheet link.
    EXPECT_EQ(dom.count("//*[@src] | //link"), 0);
    // Every live link is an http or https address; the others are text.
    for (const QString& href : dom.texts("//a/@href")) {
        EXPECT_TRUE(href.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
                    href.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
            << href.toStdString();
    }
    // Each Bad link has its row, its URL read back as it was (a control character XML cannot
    // hold as U+FFFD), a link only where it may be one.
    const QStringList rows = dom.texts("//section[@id='bad']//tbody/tr/@data-url");
    ASSERT_EQ(rows.size(), std::size(hostile) + 2);
    const QStringList hrefs = dom.texts("//section[@id='bad']//td[@class='url']/a/@href");
    for (const Hostile& h : hostile) {
        SCOPED_TRACE(h.url.toStdString());
        QString expected = h.url;
        for (QChar& c : expected) {
            if ((c.unicode() < 0x20 && c.unicode() != u'\t' && c.unicode() != u'\n' &&
                 c.unicode() != u'\r') ||
                c.unicode() == 0xffff) {
                c = QChar(0xfffd);
            }
        }
        EXPECT_TRUE(rows.contains(expected));
        EXPECT_EQ(hrefs.contains(expected), h.live);
    }
    // The archived copy: a link when it is a web address, with its date.
    EXPECT_EQ(dom.texts("//td[@class='archived']/a/@href"), QStringList{odd.archivedUrl});
    EXPECT_EQ(dom.texts("//td[@class='archived']/a"),
              QStringList{QStringLiteral("2020-09-13 12:26 UTC")});
    // The places, each one, folders and all.
    EXPECT_TRUE(
        dom.texts("//td[@class='where']").contains(QStringLiteral("a<b>.txt:3</td>folder / x")));
    // The summary by kind and its totals; the suspicious link in a section of its own.
    EXPECT_EQ(
        dom.texts("//table[@id='kinds']/tbody/tr/@data-kind"),
        (QStringList{QStringLiteral("not-found"), QStringLiteral("<b>bold</b>"),
                     QStringLiteral("ok"), QStringLiteral("soft-404"), QString(), QString()}));
    EXPECT_EQ(
        dom.texts("//table[@id='kinds']/tbody/tr/td[2]"),
        (QStringList{QStringLiteral("Bad"), QStringLiteral("Bad"), QStringLiteral("Good"),
                     QStringLiteral("Suspicious"), QStringLiteral("Good"), QStringLiteral("Bad")}));
    EXPECT_EQ(dom.texts("//td[@id='totals']"),
              QStringList{QStringLiteral("12 links: 2 Good, 9 Bad, 1 suspicious")});
    EXPECT_EQ(dom.texts("//section[@id='suspicious']//tbody/tr/@data-url"),
              QStringList{QStringLiteral("https://gone.example/")});
    // The chart: a point per run for each of its three lines, and the runs as a table.
    EXPECT_EQ(dom.count("//*[local-name()='svg']//*[local-name()='circle']"), 6);
    EXPECT_EQ(
        dom.texts("//*[local-name()='g'][@data-series='bad']/*[local-name()='polyline']/@points")
            .size(),
        1);
    EXPECT_EQ(dom.count("//table[@id='runs']/tbody/tr"), 2);
    EXPECT_EQ(dom.texts("/html/head/title"),
              QStringList{QStringLiteral("Link report: <i>list</i>.txt")});
    // The controls wait for the script.
    EXPECT_EQ(dom.count("//div[@id='controls'][@hidden]"), 1);
}

// An archived copy travels with saved results, so that a page made of them shows it; a record
// without one writes nothing of it.
TEST(ReportPage, SavedResultsCarryTheArchivedCopyWhenThereIsOne) {
    ResultRecord archived = Bad(QStringLiteral("https://gone.example/"), "not-found", 3, 1);
    archived.archivedUrl = QStringLiteral("https://web.archive.example/2020/https://gone.example/");
    archived.archivedAt = 1'600'000'000'000;
    const ResultRecord plain = Bad(QStringLiteral("https://other.example/"), "timeout", 1, 1);
    const QJsonObject written = JsonObjectOf(RecordFields(archived, archived.positions[0]));
    EXPECT_EQ(written.value(u"archived_at").toString(), QStringLiteral("2020-09-13T12:26:40Z"));
    const std::optional<ResultRecord> back = RecordFromJson(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->archivedUrl, archived.archivedUrl);
    EXPECT_EQ(back->archivedAt, archived.archivedAt);
    const QJsonObject without = JsonObjectOf(RecordFields(plain, plain.positions[0]));
    EXPECT_FALSE(without.contains(u"archived_url"));
    EXPECT_FALSE(without.contains(u"archived_at"));
    ASSERT_TRUE(RecordFromJson(without));
    EXPECT_TRUE(RecordFromJson(without)->archivedUrl.isEmpty());
    // Not a text, or not a time: not a line of these results.
    for (const char* line : {R"({"archived_url":7})", R"({"archived_at":"yesterday"})"}) {
        QJsonObject spoilt = without;
        const QJsonObject bad = QJsonDocument::fromJson(line).object();
        spoilt.insert(bad.begin().key(), bad.begin().value());
        EXPECT_FALSE(RecordFromJson(spoilt)) << line;
    }
}

TEST(ReportPage, WritesOnlyWhereNothingOrAnEarlierReportIs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString report = dir.filePath(QStringLiteral("report.html"));
    const QString list = dir.filePath(QStringLiteral("links.txt"));
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1 0 https://example.com/\n");
    f.close();
    ReportPageInput input;
    input.add(Bad(QStringLiteral("https://b.example/"), "timeout", 1, 1));
    EXPECT_TRUE(ReportTargetRefusal(report).isEmpty());
    ASSERT_TRUE(SaveReportPage(report, input));
    // Again over the page it wrote.
    input.add(Bad(QStringLiteral("https://c.example/"), "timeout", 1, 1));
    ASSERT_TRUE(SaveReportPage(report, input));
    EXPECT_TRUE(ReportPageHtml(input) == ReadAll(report));
    const struct {
        const char* name;
        QString path;
    } refused[] = {{"a list", list}, {"a folder", dir.path()}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReportTargetRefusal(c.path).isEmpty());
        const SaveResult saved = SaveReportPage(c.path, input);
        EXPECT_FALSE(saved.ok);
        EXPECT_TRUE(saved.error.contains(c.path)) << saved.error.toStdString();
    }
    EXPECT_EQ(ReadAll(list), QByteArray("1 0 https://example.com/\n"));
}

// The page in a real browser: headless Chromium runs its script on the page as loaded from
// disk with a view in its fragment, and the DOM it built is read back.
class ReportPageBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (m_chromium.isEmpty()) {
            m_chromium = QStandardPaths::findExecutable(QStringLiteral("chromium-browser"));
        }
        if (m_chromium.isEmpty()) {
            GTEST_SKIP() << "chromium is not installed; the report page is not tried in a browser";
        }
        ASSERT_TRUE(m_dir.isValid());
    }

    // The DOM Chromium built of the page at `path` with `fragment`, after its script ran.
    QByteArray dumpDom(const QString& path, const QString& fragment) {
        QTemporaryDir profile;
        QStringList arguments{QStringLiteral("--headless"),
                              QStringLiteral("--disable-gpu"),
                              QStringLiteral("--disable-quic"),
                              QStringLiteral("--no-first-run"),
                              QStringLiteral("--disable-background-networking"),
                              QStringLiteral("--disable-component-update"),
                              QStringLiteral("--disable-sync"),
                              QStringLiteral("--user-data-dir=") + profile.path()};
        if (::geteuid() == 0) {
            arguments << QStringLiteral("--no-sandbox");
        }
        QUrl url = QUrl::fromLocalFile(path);
        url.setFragment(fragment);
        arguments << QStringLiteral("--dump-dom") << url.toString(QUrl::FullyEncoded);
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(m_chromium, arguments);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            ADD_FAILURE() << "chromium did not finish within 60 s";
            return {};
        }
        return p.readAllStandardOutput();
    }

    QString m_chromium;
    QTemporaryDir m_dir;
};

TEST_F(ReportPageBrowserTest, TheScriptSortsAndFiltersAsTheFragmentAsks) {
    ReportPageInput input;
    for (ResultRecord& r : QList<ResultRecord>{
             Bad(QStringLiteral("https://a.example/needle-1"), "not-found", 2, 3000),
             Bad(QStringLiteral("https://b.example/other"), "not-found", 7, 1000),
             Bad(QStringLiteral("https://c.example/needle-2"), "not-found", 5, 2000),
             Bad(QStringLiteral("https://d.example/needle-3"), "not-found", 9, 4000),
             Bad(QStringLiteral("https://e.example/slow"), "timeout", 1, 1000),
             Bad(QStringLiteral("https://f.example/needle-4"), "timeout", 4, 1000),
             Bad(QStringLiteral("https://g.example/nothing"), "refused", 1, 1000),
         }) {
        input.add(std::move(r));
    }
    const QString path = m_dir.filePath(QStringLiteral("report.html"));
    ASSERT_TRUE(SaveReportPage(path, input));

    const HtmlDom sorted(dumpDom(path, QStringLiteral("sort=row&order=desc&q=needle")));
    ASSERT_TRUE(sorted.parsed());
    // The script ran: the page is marked and its controls are shown.
    ASSERT_EQ(sorted.texts("/html/@class"), QStringList{QStringLiteral("js")});
    EXPECT_EQ(sorted.count("//div[@id='controls'][@hidden]"), 0);
    EXPECT_EQ(sorted.count("//span[@id='kind-filter']//input[@type='checkbox']"), 3);
    EXPECT_EQ(sorted.texts("//input[@id='filter']/@value").value(0, QStringLiteral("needle")),
              QStringLiteral("needle"));
    // Sorted by failures in a row, most first, within each kind.
    EXPECT_EQ(sorted.texts("//section[@data-kind='not-found']//tbody/tr/@data-row"),
              (QStringList{QStringLiteral("9"), QStringLiteral("7"), QStringLiteral("5"),
                           QStringLiteral("2")}));
    EXPECT_EQ(sorted.texts("//section[@data-kind='not-found']//th[@aria-sort]/@data-key"),
              QStringList{QStringLiteral("row")});
    // The rows without the text are hidden, and a kind left with none.
    EXPECT_EQ(sorted.texts("//section[@data-kind='not-found']//tbody/tr[not(@hidden)]/@data-url"),
              (QStringList{QStringLiteral("https://d.example/needle-3"),
                           QStringLiteral("https://c.example/needle-2"),
                           QStringLiteral("https://a.example/needle-1")}));
    EXPECT_EQ(sorted.texts("//section[@data-kind='not-found']//span[@class='count']"),
              QStringList{QStringLiteral("(3/4)")});
    EXPECT_EQ(sorted.texts("//section[@class='group'][not(@hidden)]/@data-kind"),
              (QStringList{QStringLiteral("not-found"), QStringLiteral("timeout")}));

    // Only the kinds asked for; the rows back in list order without a sort.
    const HtmlDom kinds(dumpDom(path, QStringLiteral("kinds=timeout,refused")));
    ASSERT_TRUE(kinds.parsed());
    EXPECT_EQ(kinds.texts("//section[@class='group'][not(@hidden)]/@data-kind"),
              (QStringList{QStringLiteral("timeout"), QStringLiteral("refused")}));
    EXPECT_EQ(kinds.texts("//section[@data-kind='not-found']//tbody/tr/@data-row"),
              (QStringList{QStringLiteral("2"), QStringLiteral("7"), QStringLiteral("5"),
                           QStringLiteral("9")}));
    EXPECT_EQ(kinds.count("//span[@id='kind-filter']//input[@type='checkbox'][@checked]"), 0)
        << "the boxes' state is a property, not an attribute";
}

}  // namespace
}  // namespace tarnwick
