/*
 * Maps format names to formats, and formats to the sinks that write them. One table serves both
 * the list of names and the lookup, so the two agree; MakeSink() then builds the sink, moves the
 * output into it and passes on only the settings that format uses.
 */
#include "output_format.h"

#include "csv_sink.h"
#include "github_sink.h"
#include "json_sink.h"
#include "jsonl_sink.h"
#include "junit_sink.h"
#include "markdown_sink.h"
#include "sarif_sink.h"
#include "text_sink.h"

namespace tarnwick {

namespace {

struct FormatRow {
    OutputFormat format;
    const char* name;
};

// A new format needs a row here and a case in MakeSink(); without the row its name is not found.
constexpr FormatRow kFormats[] = {
    {OutputFormat::Text, "text"},         {OutputFormat::Json, "json"},
    {OutputFormat::JsonLines, "jsonl"},   {OutputFormat::Csv, "csv"},
    {OutputFormat::Markdown, "markdown"}, {OutputFormat::Junit, "junit"},
    {OutputFormat::Sarif, "sarif"},       {OutputFormat::Github, "github"},
};

}  // namespace

QStringList OutputFormatNames() {
    QStringList names;
    for (const FormatRow& row : kFormats) {
        names.append(QString::fromLatin1(row.name));
    }
    return names;
}

// Case counts: "json" is found, "JSON" gives nothing, as does an empty name.
std::optional<OutputFormat> OutputFormatOf(const QString& name) {
    for (const FormatRow& row : kFormats) {
        if (name == QLatin1StringView(row.name)) {
            return row.format;
        }
    }
    return std::nullopt;
}

std::unique_ptr<ResultSink> MakeSink(OutputFormat format, TextOut out,
                                     const SinkSettings& settings) {
    switch (format) {
        case OutputFormat::Text:
            return std::make_unique<TextSink>(std::move(out), settings.quiet,
                                              settings.tellsHistory);
        case OutputFormat::Json:
            return std::make_unique<JsonSink>(std::move(out), settings.expected);
        case OutputFormat::JsonLines:
            return std::make_unique<JsonLinesSink>(std::move(out));
        case OutputFormat::Csv:
            return std::make_unique<CsvSink>(std::move(out));
        case OutputFormat::Markdown:
            return std::make_unique<MarkdownSink>(std::move(out));
        case OutputFormat::Junit:
            return std::make_unique<JunitSink>(std::move(out));
        case OutputFormat::Sarif:
            return std::make_unique<SarifSink>(std::move(out), settings.workingFolder);
        case OutputFormat::Github:
            return std::make_unique<GithubSink>(std::move(out), settings.workspace);
    }
    // Reached only by a value outside the enumerators, which a cast can make; it gets the text
    // sink rather than none. With no default above, compilers can warn of a format without a case.
    return std::make_unique<TextSink>(std::move(out), settings.quiet, settings.tellsHistory);
}

}  // namespace tarnwick
