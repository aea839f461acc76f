/*
 * Builds, converts, compares and prints the list data that the tests share, and reads and writes
 * their small files. Entries are made through MakeEntry, and the conversions go entry by entry, so
 * order and duplicates stay. The PrintTo functions are called by GoogleTest when a check fails; it
 * finds them through the namespace of the printed type, which is why those for QString and
 * QByteArray stand outside tarnwick.
 */
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {

LinkEntry MakeEntry(const QString& url, std::int32_t status, std::int32_t selected) {
    LinkEntry entry;
    entry.Url = url;
    entry.Status = status;
    entry.Selected = selected;
    return entry;
}

QList<LinkEntry> MakeEntries(std::initializer_list<const char*> urls) {
    QList<LinkEntry> entries;
    for (const char* url : urls)
        entries.append(MakeEntry(QString::fromUtf8(url)));
    return entries;
}

bool SameFields(const LinkEntry& a, const LinkEntry& b) {
    return a.Url == b.Url && a.Status == b.Status && a.Selected == b.Selected;
}

void ExpectEntries(const QList<LinkEntry>& entries, const std::vector<ExpectedEntry>& expected) {
    // Guards the indexing of `expected` below. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(entries.size(), static_cast<qsizetype>(expected.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ExpectedEntry& e = expected[static_cast<std::size_t>(i)];
        EXPECT_TRUE(
            SameFields(entries[i], MakeEntry(QString::fromUtf8(e.url), e.status, e.selected)))
            << "entry " << i << ": " << ::testing::PrintToString(entries[i]);
    }
}

QStringList Urls(const LinkList& list) {
    QStringList urls;
    for (const LinkEntry& entry : list.entries())
        urls.append(entry.Url);
    return urls;
}

// URLs pass through UTF-8, so text with an unpaired surrogate would not come back from ToEntries
// unchanged.
CompactLinkList ToCompact(const QList<LinkEntry>& entries) {
    CompactLinkList list;
    for (const LinkEntry& entry : entries)
        list.append(entry.Url.toUtf8(), entry.Status, entry.Selected);
    return list;
}

QList<LinkEntry> ToEntries(const CompactLinkList& list) {
    QList<LinkEntry> entries;
    for (qsizetype i = 0; i < list.size(); ++i)
        entries.append(MakeEntry(list.url(i), list.status(i), list.selected(i)));
    return entries;
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as failure. The file is closed on return, so callers can read it
    // straight away.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Finds out by trying instead of asking for the user id, which also covers file systems that
// ignore permission bits.
bool PermissionsAreIgnored() {
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QDir().mkdir(locked);
    // Execute permission stays, so the folder can still be entered and only the missing write
    // permission can stop the probe.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool ignored = WriteBytes(locked + QStringLiteral("/probe"), "x");
    // Gives write permission back before `dir` goes out of scope and removes the folder.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return ignored;
}

void PrintTo(const LinkEntry& entry, std::ostream* os) {
    *os << "{Selected " << entry.Selected << ", Status " << entry.Status << ", Url ";
    ::PrintTo(entry.Url, os);
    *os << "}";
}

}  // namespace tarnwick

QT_BEGIN_NAMESPACE
namespace {

// Shows line ends and other control bytes, so that a byte-for-byte mismatch is readable.
void PrintEscaped(const QByteArray& bytes, std::ostream* os) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    *os << '"';
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xC3 would be negative, count as below 0x20 and
        // give a bad index into kHex. As unsigned it passes through, which keeps UTF-8 readable. A
        // control byte 0x1A prints as \x1A.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r')
            *os << "\\r";
        else if (c == '\n')
            *os << "\\n";
        else if (byte < 0x20 || c == '"' || c == '\\')
            *os << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
        else
            *os << c;
    }
    *os << '"';
}

}  // namespace

void PrintTo(const QString& text, std::ostream* os) {
    PrintEscaped(text.toUtf8(), os);
}

void PrintTo(const QByteArray& bytes, std::ostream* os) {
    PrintEscaped(bytes, os);
}
QT_END_NAMESPACE
