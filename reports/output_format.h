#pragma once

#include "result_sink.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tarnwick {

// The formats a run's results are written in.
enum class OutputFormat { Text, Json, JsonLines, Csv, Markdown, Junit, Sarif, Github };

// "text", "json", "jsonl", "csv", "markdown", "junit", "sarif", "github".
QStringList OutputFormatNames();
std::optional<OutputFormat> OutputFormatOf(const QString& name);

// What the sinks are told besides the records.
struct SinkSettings {
    bool quiet = false;  // text: only the final line
    // text: whether a line tells since when its link fails
    std::function<bool()> tellsHistory = [] { return true; };
    // json: the orders of the places to come, ascending; nothing: they come in order
    std::optional<QList<qint64>> expected;
    // sarif: the folder the files' paths are told relative to
    QString workingFolder;
    // github: the same for the workflow's annotations
    QString workspace;
};

std::unique_ptr<ResultSink> MakeSink(OutputFormat format, TextOut out,
                                     const SinkSettings& settings);

}  // namespace tarnwick
