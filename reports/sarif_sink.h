#pragma once

#include "result_sink.h"

#include <QHash>
#include <QString>

namespace tarnwick {

// --format sarif (SARIF 2.1.0, as code scanning reads it): one rule per kind of result with
// its description and help; each Bad link an error and each Good one whose page suggests it
// is gone a warning, at its file's path relative to the working folder and its line, with a
// fingerprint that stays the same from run to run (the file, the URL and which of that URL's
// places in the file it is). Results are written as they come.
class SarifSink : public ResultSink {
public:
    SarifSink(TextOut out, QString workingFolder);

    void add(const ResultRecord& record) override;
    void finish(const ResultSummary& summary) override;

private:
    TextOut m_out;
    QString m_workingFolder;
    bool m_hasResults = false;
    // Per file and URL, the places told so far.
    QHash<QString, int> m_seen;
};

}  // namespace tarnwick
