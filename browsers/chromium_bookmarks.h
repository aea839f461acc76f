#pragma once

#include "browser_store.h"

#include <QByteArrayView>
#include <QString>

namespace tarnwick {

// The bookmarks of a Chromium-family browser's Bookmarks (or AccountBookmarks) JSON file:
// the bookmark bar, the other and the mobile ("synced") bookmarks first, then any other
// root that holds children (Opera's custom root), but not Vivaldi's trash; each root is a
// folder named as the file names it, nested folders to any depth. Keys a newer browser adds
// are ignored. A file cut short, or not this JSON, gives an error naming `path`.
StoreRead ReadChromiumBookmarks(const QString& path);
StoreRead ReadChromiumBookmarksBytes(QByteArrayView bytes, const QString& path);

// The files of a Chromium profile folder.
inline constexpr char16_t kChromiumBookmarksName[] = u"Bookmarks";
inline constexpr char16_t kChromiumAccountBookmarksName[] = u"AccountBookmarks";

}  // namespace tarnwick
