#pragma once

#include "result_sink.h"
#include "result_tally.h"

#include <QMap>
#include <QString>

namespace tarnwick {

// --format markdown, the shape a CI job's summary page shows: a line of counts and a table of
// the checked links per kind, then the Bad links grouped by kind with their reasons and
// places. Every text from outside is escaped: it shows as it is and makes no markup.
class MarkdownSink : public ResultSink {
public:
    explicit MarkdownSink(TextOut out);

    void add(const ResultRecord& record) override;
    void finish(const ResultSummary& summary) override;

private:
    TextOut m_out;
    ResultTally m_tally;
    // Per kind of the Bad links, their list items, written at the end.
    QMap<QString, QString> m_badByKind;
};

// `text` as Markdown that shows it as it is: every ASCII punctuation character escaped with
// a backslash, control characters as U+FFFD.
QString MarkdownText(const QString& text);

}  // namespace tarnwick
