#pragma once

#include "browser_store.h"
#include "file_kind.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwick {

// A browser profile whose bookmarks can be read.
struct BrowserProfile {
    QString browser;     // its browser's short name: "firefox", "chrome", ... (BrowserNames)
    QString profile;     // the profile's name as the browser shows it
    QString folder;      // the profile's folder, absolute
    bool inUse = false;  // Firefox: the profile an installation starts with
    // Set when this stands for a file of the browser's own that names its profiles
    // (profiles.ini, Local State) and that is there but cannot be read: why, with its path.
    QString error;
};

// Where the profiles are looked for: the home folder and $XDG_CONFIG_HOME.
struct BrowserHome {
    QString home;
    QString configHome;
};
// The current user's: $HOME, and $XDG_CONFIG_HOME or ~/.config.
BrowserHome CurrentBrowserHome();

// The browsers whose profiles are found, by their short names, in the order they are listed.
const QStringList& BrowserNames();
// The name a browser's short name stands for ("Google Chrome" for "chrome").
QString BrowserTitle(const QString& browser);

// Every profile of the browsers under `home`: Firefox's from profiles.ini (and installs.ini)
// in ~/.mozilla/firefox, or $XDG_CONFIG_HOME/mozilla/firefox when ~/.mozilla does not exist,
// its snap's and its Flatpak's; the Chromium family's "Default" and "Profile N" folders under
// $XDG_CONFIG_HOME/<browser>, the Chromium snap's and the Flatpaks', named as their Local
// State names them. Nothing is written, and a folder that cannot be read is passed over; a
// profiles.ini, installs.ini or Local State that is there but cannot be read is an entry with
// its error.
QList<BrowserProfile> FindBrowserProfiles(const BrowserHome& home);

// The web bookmarks of a profile: Firefox's places.sqlite, or a Chromium profile's Bookmarks
// and its account's AccountBookmarks (Bookmarks.bak is an older copy and is not read). A
// profile with no bookmark store yet has none; one whose folder cannot be read, or that
// holds only encrypted bookmarks, gives an error naming it; so does an entry with an error.
StoreRead ReadBrowserProfile(const BrowserProfile& profile);

// The bookmarks of a store file of that kind, given by its path.
StoreRead ReadBrowserStore(const QString& path, FileKind kind);

}  // namespace tarnwick
