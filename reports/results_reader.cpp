/*
 * Streams saved results line by line: each line is parsed alone, so a damaged one costs only
 * itself, and each record goes to the callback at once instead of being gathered.
 */
#include "results_reader.h"

#include "record_fields.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarnwick {

ResultLinesRead ReadResultLines(const QString& path,
                                const std::function<void(const ResultRecord&)>& take,
                                qint64& order) {
    ResultLinesRead read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = file.errorString();
        return read;
    }
    qint64 lineNumber = 0;
    const auto bad = [&read, &lineNumber] {
        if (read.badLines++ == 0) {
            read.firstBadLine = lineNumber;
        }
    };
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        ++lineNumber;
        if (line.endsWith('\n')) {
            line.chop(1);
        }
        // A blank line is neither a record nor bad, but lineNumber has already counted it.
        if (line.trimmed().isEmpty()) {
            continue;
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            bad();
            continue;
        }
        const QJsonObject object = document.object();
        if (object.size() == 1 && object.value(u"summary").isObject()) {
            continue;
        }
        std::optional<ResultRecord> record = RecordFromJson(object);
        if (!record) {
            bad();
            continue;
        }
        // With order at 5 on entry, the first place gets 6; order is left at the last rank given,
        // so the next file continues from there.
        for (ResultPosition& position : record->positions) {
            position.order = ++order;
        }
        ++read.records;
        take(*record);
    }
    // A failure midway sets the error too, though take may already have received earlier records.
    if (file.error() != QFile::NoError) {
        read.error = file.errorString();
    }
    return read;
}

}  // namespace tarnwick
