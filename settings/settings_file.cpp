/*
 * Turns the settings file's bytes into a SettingsValues and back, with kSettingKeys driving both
 * directions. Loading decodes the bytes, gathers section [All] into a hash and copies the keys it
 * finds over the defaults. Saving builds the whole text from the table, in table order, and
 * replaces the file. Keys, sections and comments the table does not know are therefore gone after
 * the next save.
 */
#include "settings_file.h"

#include "atomic_save.h"
#include "ini_file.h"
#include "number_text.h"
#include "regular_file.h"
#include "settings_table.h"
#include "text_encoding.h"

#include <QHash>
#include <QStringList>

namespace tarnwick {

namespace {

// Values of the keys of section [All], by lower-cased key; the first occurrence wins.
QHash<QString, QString> ReadSection(QStringView text) {
    QHash<QString, QString> values;
    bool inSection = false;
    for (const IniLine& line : ReadIniLines(text, IniBlanks::Spaces)) {
        if (line.kind == IniLine::Kind::Section) {
            // Decided afresh at each header, so a second [All] further down is read as well, and
            // any other section ends the reading. Lines before the first header are ignored.
            inSection = TrimBlanks(line.name).compare(u"All", Qt::CaseInsensitive) == 0;
        } else if (inSection && line.kind == IniLine::Kind::Value) {
            const QString key = line.name.toLower();
            if (!values.contains(key)) {
                values.insert(key, line.value);
            }
        }
    }
    return values;
}

QString KeyText(const SettingKey& row) {
    return QString::fromUtf16(row.key.data(), static_cast<qsizetype>(row.key.size()));
}

}  // namespace

SettingsValues ParseSettings(QByteArrayView bytes, const QString& defaultFileName) {
    SettingsValues settings;
    settings.FileName = defaultFileName;
    const QHash<QString, QString> values = ReadSection(DecodeFileText(bytes));
    for (const SettingKey& row : kSettingKeys) {
        // ReadSection stores its keys lower-cased, so the table's spelling must be lowered too. A
        // key that is not found leaves the default set when `settings` was built.
        const auto found = values.constFind(KeyText(row).toLower());
        if (found == values.constEnd()) {
            continue;
        }
        if (row.number != nullptr) {
            // No range check here: an nWait below its minimum of 100 is kept as read, so saving
            // does not alter it.
            settings.*row.number = LeadingNumber(*found);
        } else {
            settings.*row.text = *found;
        }
    }
    return settings;
}

// Written by hand: QSettings cannot keep this exact line format (" 300" numbers, key order,
// CR LF, no quoting).
QByteArray EncodeSettings(const SettingsValues& values, bool windowRestored) {
    QString text = QStringLiteral("[All]\r\n");
    for (const SettingKey& row : kSettingKeys) {
        if (row.placement && !windowRestored) {
            continue;
        }
        // The flag is tested first because `row.text` is null in a number row. Set
        // omittedWhenEmpty on text rows only, and omittedWhenDefault on number rows only.
        if (row.omittedWhenEmpty && (values.*row.text).isEmpty()) {
            continue;
        }
        if (row.omittedWhenDefault && values.*row.number == row.defaultNumber) {
            continue;
        }
        text += KeyText(row);
        text += u'=';
        text += row.number != nullptr ? NumberText(values.*row.number) : values.*row.text;
        text += u"\r\n";
    }
    return EncodeFileText(text);
}

SettingsValues LoadSettings(const QString& path, const QString& defaultFileName, QString* problem) {
    // A few dozen short lines: anything far larger is not this program's settings.
    constexpr qint64 kSettingsBytes = qint64{1} << 20;
    QByteArray bytes;
    if (path.isEmpty()) {
        return ParseSettings({}, defaultFileName);
    }
    if (const FileCheck check = ReadRegularFile(path, kSettingsBytes, bytes); !check.ok()) {
        // A missing file leaves `*problem` untouched, as a successful read does, so a caller that
        // tests it should pass in an empty string.
        if (problem != nullptr && check.problem != FileProblem::Missing) {
            *problem = path + QStringLiteral(": ") + check.error;
        }
        return ParseSettings({}, defaultFileName);
    }
    return ParseSettings(bytes, defaultFileName);
}

SaveResult SaveSettings(const QString& path, const SettingsValues& values, bool windowRestored) {
    // The user's umask decides, but the settings are never writable by others.
    FileMode mode;
    mode.widest = 0644;
    return WriteFileAtomically(path, EncodeSettings(values, windowRestored), mode);
}

}  // namespace tarnwick
