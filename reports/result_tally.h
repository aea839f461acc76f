#pragma once

#include "result_record.h"

#include <QList>
#include <QMap>
#include <QString>

namespace tarnwick {

// The counts of a run's checked links at their places: Good, Bad, and per kind.
class ResultTally {
public:
    void add(const ResultRecord& record);

    qint64 checked() const { return m_good + m_bad; }
    qint64 good() const { return m_good; }
    qint64 bad() const { return m_bad; }
    // Per kind's token, the places of that kind.
    const QMap<QString, qint64>& kinds() const { return m_kinds; }

private:
    qint64 m_good = 0;
    qint64 m_bad = 0;
    QMap<QString, qint64> m_kinds;
};

// Whether the kind's token is one of a Good link whose page suggests it is gone or out of
// reach: the outputs that point at places tell those as warnings, Bad links as errors.
bool IsSuspiciousKind(const QString& kind);

}  // namespace tarnwick
