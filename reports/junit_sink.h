#pragma once

#include "result_sink.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

namespace tarnwick {

// --format junit, as GitLab and GitHub read test reports: one testsuite per file the links
// were read from, one testcase per checked link at each place, its classname the file and
// its name "URL @ line N", unique within the suite (a report whose names repeat loses
// failures). A Bad link fails with its reason as the failure's text, a link the site's bot
// protection answered is skipped (nothing could be seen of it), and the others pass.
class JunitSink : public ResultSink {
public:
    explicit JunitSink(TextOut out);

    void add(const ResultRecord& record) override;
    void finish(const ResultSummary& summary) override;

private:
    struct Suite {
        QString name;
        QByteArray cases;  // the testcase elements in UTF-8, written at the end
        qint64 tests = 0, failures = 0, skipped = 0;
        double seconds = 0;
        // The names' hashes: a name whose hash is taken gets a number, so that no two are
        // alike (one that only shares its hash is numbered too, and stays unique).
        QSet<size_t> names;
    };

    TextOut m_out;
    QList<Suite> m_suites;
};

// `text` as XML character data (or an attribute's value, `attribute`): the markup
// characters as references, and the characters XML 1.0 cannot hold as U+FFFD.
QString XmlText(QStringView text, bool attribute = false);

}  // namespace tarnwick
