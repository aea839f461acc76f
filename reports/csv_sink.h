#pragma once

#include "result_sink.h"

namespace tarnwick {

// --format csv (RFC 4180): a header row, then a row per checked link at each of its places
// with the members of --format json's objects as columns, a bookmark's folders as one text
// ("Bar / Old"), empty where a record has no such member; lines end in CR LF.
class CsvSink : public ResultSink {
public:
    explicit CsvSink(TextOut out);

    void add(const ResultRecord& record) override;
    void finish(const ResultSummary& summary) override;

    // The columns, in their order.
    static QStringList columns();

private:
    TextOut m_out;
};

}  // namespace tarnwick
