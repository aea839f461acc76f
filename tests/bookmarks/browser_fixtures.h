#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace tarnwick::test {

// A places.sqlite made the way Firefox makes it: its own tables (with the columns of a
// recent version), its roots with their guids, a 32 KiB page and a write-ahead log.
class PlacesFixture {
public:
    // The ids of Firefox's roots in a new database.
    static constexpr qint64 kMenu = 2;
    static constexpr qint64 kToolbar = 3;
    static constexpr qint64 kTags = 4;
    static constexpr qint64 kUnfiled = 5;
    static constexpr qint64 kMobile = 6;

    explicit PlacesFixture(const QString& path);
    ~PlacesFixture();
    PlacesFixture(const PlacesFixture&) = delete;
    PlacesFixture& operator=(const PlacesFixture&) = delete;

    qint64 folder(qint64 parent, const QString& title);
    // A bookmark of `url`; a null `title` is stored as NULL, as Firefox stores "no title".
    qint64 bookmark(qint64 parent, const QString& url, const QString& title,
                    const QString& pageTitle = {});
    void separator(qint64 parent);
    // Many bookmarks at once, in one transaction.
    void begin();
    void commit();
    void close();

private:
    qint64 insertItem(int type, qint64 fk, qint64 parent, const QString& title);
    void exec(const char* sql);

    sqlite3* m_db = nullptr;
    QMap<qint64, int> m_positions;  // next position in each folder
};

// Writes `bytes` to `path`, making its folder.
void WriteFile(const QString& path, const QByteArray& bytes);
// A Chromium-family folder node's JSON with `children` (JSON texts) in it.
QByteArray ChromiumFolder(const QString& name, const QList<QByteArray>& children);
QByteArray ChromiumUrl(const QString& name, const QString& url);
// A Bookmarks file: {"checksum", "roots": {...}, "version": 1}, roots given as key -> JSON.
QByteArray ChromiumBookmarksFile(const QList<std::pair<QString, QByteArray>>& roots);

// Every file under `folder` (relative names) with its bytes, to show nothing was written.
QMap<QString, QByteArray> FolderContents(const QString& folder);

}  // namespace tarnwick::test
