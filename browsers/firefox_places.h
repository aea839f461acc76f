#pragma once

#include "browser_store.h"

#include <QString>

namespace tarnwick {

// Firefox's bookmarks from a profile's places.sqlite. The browser's own files are only
// copied: the database and its -wal (where a running Firefox keeps its latest changes) go
// into a private temporary folder, and the copy is read there, so that nothing (no -shm,
// no -journal) is ever left beside the browser's files and its lock files stay untouched.
// The bookmarks are those under the menu, the tool bar, the other bookmarks and the mobile
// bookmarks, each root a folder of its own, in the browser's order; tags, separators and
// queries are left out. A bookmark with no title takes its page's title, then its address.
StoreRead ReadFirefoxPlaces(const QString& placesPath);

// The name of Firefox's bookmark database in a profile folder.
inline constexpr char16_t kFirefoxPlacesName[] = u"places.sqlite";

}  // namespace tarnwick
