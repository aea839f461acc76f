#pragma once

#include "probe_result.h"

#include <QHash>
#include <QString>

namespace tarnwick {

// Shares the strings of the outcomes a run keeps where it can: the final URL is mostly the
// URL itself, and most reasons ("HTTP 200") are the same for many links. A run over a big
// list keeps an outcome for every URL whose entries are not all told yet.
class ResultStrings {
public:
    // Makes `result`, the outcome of a probe of `url`, share what it can.
    void share(ProbeResult& result, const QString& url);

private:
    QHash<QString, QString> m_reasons;  // one copy of each reason
};

}  // namespace tarnwick
