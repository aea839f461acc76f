#pragma once

#include <QString>

namespace tarnwick {

// Whether a page's title or first heading says that the page is missing ("404", "Page not
// found", "Seite nicht gefunden", "ページが見つかりません" ...), as sites say it on the 200
// pages they serve in place of a missing one. The phrases, in English, German, French,
// Spanish, Italian, Portuguese, Dutch, Polish, Russian, Japanese and Chinese, live in one
// table in soft_404.cpp.
bool SaysMissing(const QString& text);

// The reason of a Good link whose page says it is missing: "the page says 'Page not found'",
// in the page's own words, trimmed and shortened.
QString SoftMissingText(const QString& words);

}  // namespace tarnwick
