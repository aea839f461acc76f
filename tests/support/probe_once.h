#pragma once

#include "probe_result.h"

#include <QString>

namespace tarnwick::testing {

// One probe of `url` through the prober check runs use, waited for on this thread: what a
// run's first attempt at the URL gets, without its retry or site-root test.
ProbeResult ProbeOnce(const QString& url, int waitMs);

// One site-root connection test of `host` and `port` through the same prober.
ProbeResult ReachOnce(const QString& host, int port, int waitMs);

}  // namespace tarnwick::testing
