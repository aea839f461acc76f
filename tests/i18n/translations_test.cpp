#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// One message of a catalogue, as lupdate writes it.
struct Message {
    QString context;
    QString source;
    QString comment;
    QString type;  // "unfinished", "vanished", "obsolete" or empty when done
    bool numerus = false;
    QStringList translations;  // one, or one per plural form

    QString key() const { return context + u'|' + source + u'|' + comment; }
};

QStringList Split(const char* list) {
    return QString::fromUtf8(list).split(u'|', Qt::SkipEmptyParts);
}

// Every message of the .ts file at `path`; a failed parse fails the test that asked.
QList<Message> ReadCatalogue(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QList<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message* current = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        const auto name = xml.name();
        if (name == u"context") {
            current = nullptr;
        } else if (name == u"name" && !current) {
            context = xml.readElementText();
        } else if (name == u"message") {
            messages.append(Message{});
            current = &messages.last();
            current->context = context;
            current->numerus = xml.attributes().value(QLatin1StringView("numerus")) == u"yes";
        } else if (current && name == u"source") {
            current->source = xml.readElementText();
        } else if (current && name == u"comment") {
            current->comment = xml.readElementText();
        } else if (current && name == u"translation") {
            current->type = xml.attributes().value(QLatin1StringView("type")).toString();
            if (!current->numerus) {
                current->translations.append(xml.readElementText());
            }
        } else if (current && name == u"numerusform") {
            current->translations.append(xml.readElementText());
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

std::string Describe(const Message& m) {
    return (m.context + QStringLiteral(": \"") + m.source + u'"').toStdString();
}

// The %1..%99 of a text, and %n for a plural one: each must be in the translation, or an
// argument would be lost or shown raw.
QStringList Placeholders(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("%(n|L?[1-9][0-9]?)"));
    QStringList found;
    for (const auto& match : placeholder.globalMatch(text)) {
        found.append(match.captured(0));
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A mnemonic (the "&" of "&File"; "&&" is a plain ampersand): a menu keeps its keys.
int Mnemonics(const QString& text) {
    static const QRegularExpression mnemonic(QStringLiteral("(?<!&)&(?!&)[^ &]"));
    return static_cast<int>(text.count(mnemonic));
}

// The blanks a text starts and ends with: the status texts are laid out by them.
std::pair<QString, QString> Margins(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ') {
        ++start;
    }
    qsizetype end = text.size();
    while (end > start && text[end - 1] == u' ') {
        --end;
    }
    return {text.left(start), text.mid(end)};
}

QStringList Catalogues() {
    return Split(TARNWICK_CATALOGUES);
}

TEST(Catalogue, EveryTextHasAFinishedTranslation) {
    ASSERT_FALSE(Catalogues().isEmpty());
    for (const QString& path : Catalogues()) {
        const QList<Message> messages = ReadCatalogue(path);
        EXPECT_GT(messages.size(), 50) << path.toStdString();
        for (const Message& m : messages) {
            EXPECT_TRUE(m.type.isEmpty()) << Describe(m) << " is " << m.type.toStdString();
            EXPECT_FALSE(m.translations.isEmpty()) << Describe(m) << " has no translation";
            for (const QString& t : m.translations) {
                EXPECT_FALSE(t.trimmed().isEmpty()) << Describe(m) << " has an empty translation";
            }
        }
    }
}

TEST(Catalogue, TranslationsKeepArgumentsKeysAndMargins) {
    for (const QString& path : Catalogues()) {
        for (const Message& m : ReadCatalogue(path)) {
            for (const QString& t : m.translations) {
                QStringList wanted = Placeholders(m.source);
                if (m.numerus && !wanted.contains(QStringLiteral("%n"))) {
                    wanted.append(QStringLiteral("%n"));
                    std::sort(wanted.begin(), wanted.end());
                }
                QStringList got = Placeholders(t);
                // A plural form may spell out the one ("ein Link") in place of %n.
                if (m.numerus && !got.contains(QStringLiteral("%n"))) {
                    wanted.removeAll(QStringLiteral("%n"));
                }
                EXPECT_EQ(got.join(u' ').toStdString(), wanted.join(u' ').toStdString())
                    << Describe(m) << " -> \"" << t.toStdString() << '"';
                EXPECT_EQ(Mnemonics(t), Mnemonics(m.source))
                    << Describe(m) << " -> \"" << t.toStdString() << '"';
                EXPECT_EQ(Margins(t), Margins(m.source))
                    << Describe(m) << " -> \"" << t.toStdString() << '"';
            }
        }
    }
}

// The scan that brings a catalogue up to date, run on a copy: a text of the code that the
// catalogue lacks, or one it keeps that the code no longer has, fails here.
TEST(Catalogue, HoldsExactlyTheTextsOfTheCode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& path : Catalogues()) {
        const QString copy = dir.filePath(QFileInfo(path).fileName());
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(path, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        QProcess lupdate;
        lupdate.setWorkingDirectory(QStringLiteral(TARNWICK_SOURCE_DIR));
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(QStringLiteral(TARNWICK_LUPDATE_PATH),
                      Split(TARNWICK_LUPDATE_OPTIONS) + Split(TARNWICK_LUPDATE_FOLDERS) +
                          QStringList{QStringLiteral("-ts"), copy});
        ASSERT_TRUE(lupdate.waitForFinished(60000));
        ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();

        QSet<QString> committed;
        for (const Message& m : ReadCatalogue(path)) {
            committed.insert(m.key());
        }
        QSet<QString> scanned;
        for (const Message& m : ReadCatalogue(copy)) {
            scanned.insert(m.key());
            EXPECT_TRUE(committed.contains(m.key()))
                << path.toStdString() << " lacks " << Describe(m)
                << " (build the target update_translations, then translate it)";
        }
        EXPECT_GT(scanned.size(), 50);
        for (const QString& key : committed) {
            EXPECT_TRUE(scanned.contains(key))
                << path.toStdString()
                << " keeps a text the code no longer has: " << key.toStdString();
        }
    }
}

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// tarnwick-check with `arguments`, the language variables set as `language` says.
Outcome RunChecker(const QStringList& arguments, const QMap<QString, QString>& language,
                   const QString& folder = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        env.remove(QString::fromLatin1(name));
    }
    for (auto it = language.cbegin(); it != language.cend(); ++it) {
        env.insert(it.key(), it.value());
    }
    QProcess process;
    process.setProcessEnvironment(env);
    if (!folder.isEmpty()) {
        process.setWorkingDirectory(folder);
    }
    process.start(QStringLiteral(TARNWICK_CHECK_PATH), arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

using Language = QMap<QString, QString>;

// The checker takes its language from the same variables as every program on the desktop;
// English is the code's own text, byte for byte.
TEST(CheckerLanguage, FollowsTheUsersLanguage) {
    const QString english = QStringLiteral("tarnwick-check: /no/such/list: no such file\n");
    const QString german = QStringLiteral("tarnwick-check: /no/such/list: Datei nicht gefunden\n");
    struct Case {
        Language language;
        QString expected;
    };
    const Case cases[] = {
        {{}, english},
        {{{QStringLiteral("LANG"), QStringLiteral("C.UTF-8")}}, english},
        {{{QStringLiteral("LANGUAGE"), QStringLiteral("de")}}, german},
        {{{QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8")}}, german},
        {{{QStringLiteral("LC_ALL"), QStringLiteral("de_AT.UTF-8")}}, german},
        {{{
              QStringLiteral("LANGUAGE"),
              QStringLiteral("de"),
          },
          {QStringLiteral("LANG"), QStringLiteral("C.UTF-8")}},
         german},
        // The first language that is English or has a catalogue wins.
        {{{QStringLiteral("LANGUAGE"), QStringLiteral("en:de")}}, english},
        {{{QStringLiteral("LANGUAGE"), QStringLiteral("fr:de")}}, german},
        {{{QStringLiteral("LANGUAGE"), QStringLiteral("fr")}}, english},
        {{{QStringLiteral("LANGUAGE"), QStringLiteral("en_GB")},
          {QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8")}},
         english},
    };
    for (const Case& c : cases) {
        const Outcome got = RunChecker({QStringLiteral("/no/such/list")}, c.language);
        QStringList said;
        for (auto it = c.language.cbegin(); it != c.language.cend(); ++it) {
            said.append(it.key() + u'=' + it.value());
        }
        EXPECT_EQ(got.exitCode, 2) << said.join(u' ').toStdString();
        EXPECT_EQ(got.err.toStdString(), c.expected.toStdString()) << said.join(u' ').toStdString();
    }
}

// The help and the final line of a run, in German: Tarnwick's texts and Qt's own around them.
TEST(CheckerLanguage, HelpAndSummaryInGerman) {
    const Language german{{QStringLiteral("LANGUAGE"), QStringLiteral("de")}};
    const Outcome help = RunChecker({QStringLiteral("--help")}, german);
    EXPECT_EQ(help.exitCode, 0);
    // Qt wraps the descriptions to the width of the longest option's column.
    EXPECT_TRUE(help.out.simplified().contains(
        QStringLiteral("Jeden Eintrag prüfen, nicht nur die ausgewählten.")))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--timeout <SEKUNDEN>")))
        << help.out.toStdString();
    EXPECT_FALSE(help.out.contains(QStringLiteral("Check every entry"))) << help.out.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString list = dir.filePath(QStringLiteral("links.txt"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const Outcome run = RunChecker({QStringLiteral("--dry-run"), list}, german, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(),
              "  Linkprüfung abgeschlossen.    Geprüfte Links:  0    Fehlerhafte URLs:  0\n");
    const Outcome english = RunChecker({QStringLiteral("--dry-run"), list}, {}, dir.path());
    EXPECT_EQ(english.out.toStdString(),
              "  Link check completed.    Links Checked:  0    Bad URLs:  0\n");
}

// A result line reads the same in every language, for the scripts that read it: the verdict,
// the reason, the kind's words and the "since" of a failing link; the final line is German.
TEST(CheckerLanguage, ResultLinesStayEnglish) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString list = dir.filePath(QStringLiteral("links.txt"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Turned down before any request: no network is touched.
    file.write("1|0|ftp://x.test/file\r\n");
    file.close();
    const Language german{{QStringLiteral("LANGUAGE"), QStringLiteral("de")}};
    // With the history, which the "since" comes from.
    const Outcome run = RunChecker({QStringLiteral("--dry-run"), list}, german, dir.path());
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n');
    ASSERT_GE(lines.size(), 2) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral(
        "Bad  --- ftp://x.test/file  not an http or https address (other failure)  since ")))
        << run.out.toStdString();
    EXPECT_EQ(lines[1].toStdString(),
              "  Linkprüfung abgeschlossen.    Geprüfte Links:  1    Fehlerhafte URLs:  1");
}

// A file name is put into a message whole, whatever it holds: a "%2" in it is not a place for
// the counts that follow, in English or in German.
TEST(CheckerLanguage, AFileNameWithPercentSignsStaysWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notes = dir.filePath(QStringLiteral("notes %1 %2 %3.txt"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Some notes\nmore notes\nhttps://example.test/\nyet more\n");
    file.close();
    const QString bookmarks = dir.filePath(QStringLiteral("marks %2%1.html"));
    QFile html(bookmarks);
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    html.write(
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
        "<DT><A HREF=\"mailto:a@example.test\">mail</A>\n</DL><p>\n");
    html.close();
    struct Case {
        QStringList arguments;
        Language language;
        QString expected;
    };
    const Language german{{QStringLiteral("LANGUAGE"), QStringLiteral("de")}};
    const Case cases[] = {
        {{notes},
         {},
         QStringLiteral("tarnwick-check: %1: not checked: only 1 of its 4 lines are list lines or "
                        "addresses, so it may not be a list and is not written; --dry-run checks "
                        "it without writing\n")
             .arg(notes)},
        {{notes},
         german,
         QStringLiteral("tarnwick-check: %1: nicht geprüft: nur 1 ihrer 4 Zeilen sind "
                        "Listenzeilen oder Adressen, daher ist sie vielleicht keine Liste und "
                        "wird nicht geschrieben; --dry-run prüft sie, ohne zu schreiben\n")
             .arg(notes)},
        {{QStringLiteral("--dry-run"), bookmarks},
         {},
         QStringLiteral("tarnwick-check: %1: read as HTML bookmarks, 0 web links, 1 other links "
                        "skipped; the file is not written\n")
             .arg(bookmarks)},
    };
    for (const Case& c : cases) {
        const Outcome got = RunChecker(c.arguments, c.language, dir.path());
        EXPECT_TRUE(got.err.startsWith(c.expected))
            << got.err.toStdString() << "\nwanted: " << c.expected.toStdString();
    }
}

}  // namespace
