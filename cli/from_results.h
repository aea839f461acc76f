#pragma once

#include "check_options.h"
#include "run_outputs.h"

namespace tarnwick {

// Opens the outputs the options ask for (--format, --output, --step-summary) with `settings`
// completed from the environment: the working folder, and the workspace and the summary file
// of a GitHub Actions job. Empty when all could be opened, else why not.
QString OpenOutputs(RunOutputs& outputs, const CheckOptions& options, SinkSettings settings,
                    const TextOut& standardOutput);

// --from-results: the outputs made from saved JSON lines, nothing requested. Answers the
// exit status: 2 when a file or a line could not be used (the good lines are), else 1 when
// a link is Bad, else 0.
int ReportFromResults(const CheckOptions& options);

}  // namespace tarnwick
