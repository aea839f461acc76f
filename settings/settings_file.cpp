#include "settings_file.h"

#include "atomic_save.h"
#include "number_text.h"
#include "text_encoding.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace tarnwick {

namespace {

// Values of the keys of section [All], by lower-cased key; the first occurrence wins.
QHash<QString, QString> ReadSection(QStringView text) {
    QHash<QString, QString> values;
    bool inSection = false;
    for (const QStringView rawLine : SplitLines(text)) {
        const QStringView line = TrimBlanks(rawLine);
        if (line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            if (close > 0) {
                const QStringView name = TrimBlanks(line.sliced(1, close - 1));
                inSection = name.compare(u"All", Qt::CaseInsensitive) == 0;
                continue;
            }
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inSection || equals < 0)
            continue;
        const QString key = TrimBlanks(line.first(equals)).toString().toLower();
        if (key.isEmpty() || values.contains(key))
            continue;
        values.insert(key, TrimBlanks(line.sliced(equals + 1)).toString());
    }
    return values;
}

void ReadNumber(const QHash<QString, QString>& values, QStringView key, std::int32_t& target) {
    const auto found = values.constFind(key.toString().toLower());
    if (found != values.constEnd())
        target = LeadingNumber(*found);
}

void ReadText(const QHash<QString, QString>& values, QStringView key, QString& target) {
    const auto found = values.constFind(key.toString().toLower());
    if (found != values.constEnd())
        target = *found;
}

}  // namespace

SettingsValues ParseSettings(QByteArrayView bytes, const QString& defaultFileName) {
    SettingsValues settings;
    settings.FileName = defaultFileName;
    const QHash<QString, QString> values = ReadSection(DecodeFileText(bytes));
    ReadNumber(values, u"Left", settings.Left);
    ReadNumber(values, u"Top", settings.Top);
    ReadNumber(values, u"Width", settings.Width);
    ReadNumber(values, u"Height", settings.Height);
    ReadText(values, u"FontName", settings.FontName);
    ReadText(values, u"FileName", settings.FileName);
    ReadNumber(values, u"FontSize", settings.FontSize);
    ReadNumber(values, u"FontAttr", settings.FontAttr);
    ReadNumber(values, u"SortDirection", settings.SortDirection);
    ReadNumber(values, u"SortColumn", settings.SortColumn);
    ReadNumber(values, u"nWait", settings.nWait);
    ReadNumber(values, u"Parallel", settings.Parallel);
    ReadNumber(values, u"PerHost", settings.PerHost);
    return settings;
}

// Written by hand: QSettings cannot keep this exact line format (" 300" numbers, key order,
// CR LF, no quoting).
QByteArray EncodeSettings(const SettingsValues& values, bool windowRestored) {
    QString text = QStringLiteral("[All]\r\n");
    const auto line = [&text](QStringView key, const QString& value) {
        text += key;
        text += u'=';
        text += value;
        text += u"\r\n";
    };
    if (windowRestored) {
        line(u"Left", NumberText(values.Left));
        line(u"Top", NumberText(values.Top));
        line(u"Width", NumberText(values.Width));
        line(u"Height", NumberText(values.Height));
    }
    line(u"FontName", values.FontName);
    line(u"FileName", values.FileName);
    line(u"FontSize", NumberText(values.FontSize));
    line(u"FontAttr", NumberText(values.FontAttr));
    line(u"SortDirection", NumberText(values.SortDirection));
    line(u"SortColumn", NumberText(values.SortColumn));
    line(u"nWait", NumberText(values.nWait));
    line(u"Parallel", NumberText(values.Parallel));
    line(u"PerHost", NumberText(values.PerHost));
    return EncodeFileText(text);
}

SettingsValues LoadSettings(const QString& path, const QString& defaultFileName) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return ParseSettings({}, defaultFileName);
    return ParseSettings(file.readAll(), defaultFileName);
}

SaveResult SaveSettings(const QString& path, const SettingsValues& values, bool windowRestored) {
    return WriteFileAtomically(path, EncodeSettings(values, windowRestored));
}

}  // namespace tarnwick
