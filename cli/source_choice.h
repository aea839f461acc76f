#pragma once

#include "check_options.h"
#include "link_source.h"

#include <QString>

#include <memory>

namespace tarnwick {

// The browsers' profiles --browser names, read. Nothing when there is nothing to check, with
// `exitCode` set and why said on standard error.
std::unique_ptr<LinkSource> BrowserSourceFor(const CheckOptions& options, int& exitCode);
// The file `fileName` opened as the window opens it: a list file (checked and written back),
// or a bookmarks file or a browser's store (checked, never written). Nothing when it cannot
// be checked, with `exitCode` set and why said.
std::unique_ptr<LinkSource> FileSourceFor(const CheckOptions& options, const QString& fileName,
                                          int& exitCode);

}  // namespace tarnwick
