#pragma once

#include "result_sink.h"

namespace tarnwick {

// --format github: a GitHub Actions workflow command per Bad link ("::error file=…,line=…,
// title=…::reason") and per Good link whose page suggests it is gone ("::warning …"), its
// file's path relative to the workspace, every value escaped as the workflow syntax asks.
class GithubSink : public ResultSink {
public:
    GithubSink(TextOut out, QString workspace);

    void add(const ResultRecord& record) override;
    void finish(const ResultSummary& summary) override;

private:
    TextOut m_out;
    QString m_workspace;
};

// A workflow command's message: "%", CR and LF as %25, %0D and %0A, the other control
// characters as U+FFFD.
QString WorkflowData(const QString& text);
// A workflow command's property value: the same, and ":" and "," as %3A and %2C.
QString WorkflowProperty(const QString& text);

}  // namespace tarnwick
