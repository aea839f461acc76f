/*
 * Writes a workflow command for each place of a bad record, or of a good one whose kind is
 * suspicious; skipped records give none. add() assembles plain text and escapes each piece once as
 * it enters the command, more strictly for properties than for the message.
 */
#include "github_sink.h"

#include "place_text.h"
#include "result_kind.h"
#include "result_tally.h"

namespace tarnwick {

QString WorkflowData(const QString& text) {
    QString out = WithoutControls(text, true);
    // Percent signs go first: replaced last, they would turn the %0A made for a line feed into
    // %250A.
    out.replace(u'%', QStringLiteral("%25"));
    out.replace(u'\r', QStringLiteral("%0D"));
    out.replace(u'\n', QStringLiteral("%0A"));
    return out;
}

QString WorkflowProperty(const QString& text) {
    QString out = WorkflowData(text);
    // Comes after the percent step, so %3A is not escaped again: "Bad link: x" becomes "Bad
    // link%3A x".
    out.replace(u':', QStringLiteral("%3A"));
    out.replace(u',', QStringLiteral("%2C"));
    return out;
}

GithubSink::GithubSink(TextOut out, QString workspace)
    : m_out(std::move(out)), m_workspace(std::move(workspace)) {}

void GithubSink::add(const ResultRecord& record) {
    const bool suspicious = record.good && IsSuspiciousKind(record.kind);
    if ((record.good && !suspicious) || record.skipped) {
        return;
    }
    const std::optional<ResultKind> kind = KindOfName(record.kind);
    const QString title =
        (suspicious ? QStringLiteral("Suspicious link: ") : QStringLiteral("Bad link: ")) +
        (kind ? KindWords(*kind) : record.kind);
    const QString message = record.url + QStringLiteral(" — ") + ReasonText(record);
    for (const ResultPosition& position : record.positions) {
        QString command = suspicious ? QStringLiteral("::warning ") : QStringLiteral("::error ");
        if (const QString path = RelativePath(position.file, m_workspace); !path.isEmpty()) {
            // Properties can end in a comma because the title always follows. Without a path the
            // line number is left out too.
            command += QStringLiteral("file=") + WorkflowProperty(path) + u',';
            if (position.line > 0) {
                command += QStringLiteral("line=") + QString::number(position.line) + u',';
            }
        }
        QString text = message;
        if (position.file.isEmpty() && !position.folders.isEmpty()) {
            text += QStringLiteral(" — ") + FolderText(position.folders);
        }
        command += QStringLiteral("title=") + WorkflowProperty(title) + QStringLiteral("::") +
                   WorkflowData(text) + u'\n';
        m_out(command);
    }
}

void GithubSink::finish(const ResultSummary&) {}

}  // namespace tarnwick
