#pragma once

#include "atomic_save.h"
#include "output_format.h"
#include "output_options.h"

#include <QFile>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace tarnwick {

// Every output of one tarnwick-check run at once: each chosen format's sink, fed every
// record as it comes; a file output is written aside and put in place whole at the end.
class RunOutputs {
public:
    RunOutputs() = default;
    RunOutputs(const RunOutputs&) = delete;
    RunOutputs& operator=(const RunOutputs&) = delete;
    ~RunOutputs();

    // Opens the files and makes the sinks; `standardOutput` takes what goes to standard
    // output. `stepSummary`, when not empty, is a file a Markdown summary is added to at the
    // end. Empty when all could be opened, else why not.
    QString open(const QList<OutputChoice>& choices, const SinkSettings& settings,
                 const TextOut& standardOutput, const QString& stepSummary = {});

    void add(const ResultRecord& record);
    // Completes every output. False when one could not be written, having said why on
    // standard error; the others are written all the same.
    bool finish(const ResultSummary& summary);

    // Whether standard output is the text output, which ends with the run's final line.
    bool textOnStandardOutput() const { return m_textOnStandardOutput; }

private:
    struct FileOutput {
        std::unique_ptr<AtomicFileWriter> file;
        QString path;
    };

    std::vector<std::unique_ptr<ResultSink>> m_sinks;
    std::vector<FileOutput> m_files;
    std::unique_ptr<QFile> m_stepSummary;
    bool m_textOnStandardOutput = false;
};

}  // namespace tarnwick
