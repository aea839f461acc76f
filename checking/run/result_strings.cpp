/*
 * Swaps strings of an outcome for equal ones already held, so that Qt's implicit sharing keeps one
 * buffer for them.
 */
#include "result_strings.h"

namespace tarnwick {

void ResultStrings::share(ProbeResult& result, const QString& url) {
    if (result.finalUrl == url) {
        result.finalUrl = url;
    }
    if (const auto known = m_reasons.constFind(result.reason); known != m_reasons.constEnd()) {
        result.reason = *known;
    } else {
        m_reasons.insert(result.reason, result.reason);
    }
}

}  // namespace tarnwick
