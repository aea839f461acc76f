#pragma once

#include "settings_values.h"

#include "atomic_save.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tarnwick {

// "tarnwick.ini": section [All], one "Key=value" line per setting, numbers as " 300".
// Missing keys give their defaults (FileName: `defaultFileName`); a key present with an
// empty value gives the empty text, or 0 for a number.
SettingsValues ParseSettings(QByteArrayView bytes, const QString& defaultFileName);
// The file's bytes. The window's Left/Top/Width/Height are left out when it is minimised
// or maximised (`windowRestored` false), so the next start uses their defaults.
QByteArray EncodeSettings(const SettingsValues& values, bool windowRestored);

// Settings "get": reads the file at `path`; a missing or unreadable file gives the defaults, and
// so does one that is not a regular file or is far too large to be settings: then `problem`,
// when given, says why in one line naming the file (a missing file is no problem).
SettingsValues LoadSettings(const QString& path, const QString& defaultFileName,
                            QString* problem = nullptr);
// Settings "save": rebuilds the file at `path` atomically.
SaveResult SaveSettings(const QString& path, const SettingsValues& values, bool windowRestored);

}  // namespace tarnwick
