/*
 * Feeds one stream of records to several outputs. Opening builds a sink for each choice and wires
 * it to standard output or to a file writer kept here; adding passes a record to each sink in
 * turn. Finishing lets the sinks end their text before the files are committed, so it comes last.
 */
#include "run_outputs.h"

#include "cli_print.h"

namespace tarnwick {

RunOutputs::~RunOutputs() = default;

QString RunOutputs::open(const QList<OutputChoice>& choices, const SinkSettings& settings,
                         const TextOut& standardOutput, const QString& stepSummary) {
    for (const OutputChoice& choice : choices) {
        if (choice.path.isEmpty()) {
            m_textOnStandardOutput = choice.format == OutputFormat::Text;
            m_sinks.push_back(MakeSink(choice.format, standardOutput, settings));
            continue;
        }
        auto file = std::make_unique<AtomicFileWriter>(choice.path);
        if (const SaveResult opened = file->open(); !opened) {
            return opened.error;
        }
        // The sink's lambda keeps this bare pointer, which stays good when the owner moves into
        // m_files and the vector grows, as the writer itself does not move.
        AtomicFileWriter* writer = file.get();
        m_files.push_back(FileOutput{std::move(file), choice.path});
        SinkSettings fileSettings = settings;
        fileSettings.quiet = false;  // --quiet is for the terminal
        m_sinks.push_back(MakeSink(
            choice.format, [writer](QStringView text) { writer->write(text.toUtf8()); },
            fileSettings));
    }
    if (!stepSummary.isEmpty()) {
        // The job's summary page gathers what each step adds to the file.
        m_stepSummary = std::make_unique<QFile>(stepSummary);
        if (!m_stepSummary->open(QIODevice::WriteOnly | QIODevice::Append)) {
            return stepSummary + QStringLiteral(": ") + m_stepSummary->errorString();
        }
        QFile* summary = m_stepSummary.get();
        m_sinks.push_back(MakeSink(
            OutputFormat::Markdown, [summary](QStringView text) { summary->write(text.toUtf8()); },
            settings));
    }
    return {};
}

void RunOutputs::add(const ResultRecord& record) {
    for (const auto& sink : m_sinks) {
        sink->add(record);
    }
}

bool RunOutputs::finish(const ResultSummary& summary) {
    // Sinks may still write here, so this must come before commit() and flush(); text written
    // later would miss the files.
    for (const auto& sink : m_sinks) {
        sink->finish(summary);
    }
    bool ok = true;
    for (FileOutput& output : m_files) {
        if (const SaveResult saved = output.file->commit(); !saved) {
            PrintProblem(saved.error);
            ok = false;
        }
    }
    // QFile buffers writes, so a full disk may show only at this flush.
    if (m_stepSummary && (!m_stepSummary->flush() || m_stepSummary->error() != QFile::NoError)) {
        PrintProblem(m_stepSummary->fileName() + QStringLiteral(": ") +
                     m_stepSummary->errorString());
        ok = false;
    }
    return ok;
}

}  // namespace tarnwick
