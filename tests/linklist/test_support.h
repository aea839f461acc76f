#pragma once

#include "compact_link_list.h"
#include "link_entry.h"
#include "link_list.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

namespace tarnwick {

LinkEntry MakeEntry(const QString& url, std::int32_t status = LinkStatus::Unknown,
                    std::int32_t selected = 0);
QList<LinkEntry> MakeEntries(std::initializer_list<const char*> urls);

// The fields a file or text carries, without the id the list gives.
bool SameFields(const LinkEntry& a, const LinkEntry& b);

// What one parsed entry should hold; `url` is UTF-8.
struct ExpectedEntry {
    std::int32_t selected;
    std::int32_t status;
    const char* url;
};
// Checks the entries field by field, naming each one that differs.
void ExpectEntries(const QList<LinkEntry>& entries, const std::vector<ExpectedEntry>& expected);

QStringList Urls(const LinkList& list);

// The same entries in the compact form (URLs as UTF-8) and back.
CompactLinkList ToCompact(const QList<LinkEntry>& entries);
QList<LinkEntry> ToEntries(const CompactLinkList& list);

QByteArray ReadBytes(const QString& path);
bool WriteBytes(const QString& path, const QByteArray& bytes);

// Whether this process can still create files in a folder it made read-only
// (root, or a file system that ignores the permission bits).
bool PermissionsAreIgnored();

void PrintTo(const LinkEntry& entry, std::ostream* os);

// Gives `good` bytes of a file, lines of `a`, then fails: a disk that breaks part way.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(qint64 good) : m_good(good) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (m_good == 0) {
            setErrorString(QStringLiteral("the disk broke"));
            return -1;
        }
        const qint64 n = std::min(maxSize, m_good);
        std::fill_n(data, n, 'a');
        data[n - 1] = '\n';
        m_good -= n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
    bool isSequential() const override { return true; }

private:
    qint64 m_good;
};

}  // namespace tarnwick

QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QByteArray& bytes, std::ostream* os);
QT_END_NAMESPACE
