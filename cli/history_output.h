#pragma once

#include "history_store.h"
#include "json_writer.h"
#include "record_fields.h"

#include <QList>
#include <QString>

namespace tarnwick {

// --history URL: what is known of the URL and its checks (newest first), as text or JSON.
QString UrlHistoryText(const QString& url, const std::optional<UrlHistory>& summary,
                       const QList<CheckRecord>& checks);
QString UrlHistoryJson(const QString& url, const std::optional<UrlHistory>& summary,
                       const QList<CheckRecord>& checks);

}  // namespace tarnwick
