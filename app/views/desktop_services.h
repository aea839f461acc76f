#pragma once

#include <QUrl>

namespace tarnwick {

// What the window hands to the desktop: openings in the user's programs and the beep.
// Tests replace it to observe both.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    // False when no program of the desktop took it.
    virtual bool openUrl(const QUrl& url) = 0;
    virtual void beep() = 0;
};

// The real desktop: QDesktopServices and the system beep.
class SystemDesktopServices : public DesktopServices {
public:
    bool openUrl(const QUrl& url) override;
    void beep() override;
};

// True for the addresses the window lets the desktop open from a list entry: absolute
// http, https and ftp URLs with a host. Anything else could start an arbitrary program.
bool IsWebAddress(const QString& text);

}  // namespace tarnwick
