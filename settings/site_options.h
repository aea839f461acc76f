#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>

namespace tarnwick {

// What sites.ini says for one host pattern: a host ("github.com") or every name below a
// domain ("*.example.org", which example.org itself does not match), on any port or on the
// one its name gives ("[github.com:8443]"). Holds secrets: nothing of it but its name is
// ever shown.
struct SiteSection {
    QString pattern;            // lower-case, the host in its ASCII (punycode) form
    int port = 0;               // the one port it is for; 0: any
    QList<QByteArray> headers;  // "Name: value", in the file's order
    // The lines of its Cookies= file (Netscape cookies.txt) for its own hosts alone; a line
    // for any other domain is left out.
    QList<QByteArray> cookies;
    QByteArray user;  // Basic auth; empty: none
    QByteArray password;
    // At most `rateCount` requests each `ratePeriod`; no rate while the count is 0.
    int rateCount = 0;
    std::chrono::seconds ratePeriod{0};
    int parallel = 0;                   // probes at once to the host; 0: the run's per-host cap
    QList<int> accept;                  // final HTTP statuses that count Good for the site's links
    bool skip = false;                  // the site's links are not requested
    std::chrono::milliseconds wait{0};  // one link's wait in place of the run's; 0: the run's

    // Whether an answer of `status` counts Good for the site's links.
    bool accepts(int status) const { return status > 0 && accept.contains(status); }

    // As sites.ini names it: the pattern, and ":port" when it has one.
    QString name() const;
    // Whether a cookie for `domain` (as a cookies file has it, a leading dot or not) is one
    // of this section's: the host itself or, for "*.example.org", example.org or a name
    // below it.
    bool ownsCookieDomain(const QString& domain) const;
};

// The per-site options of sites.ini, read once for a run.
class SiteOptions {
public:
    SiteOptions() = default;
    explicit SiteOptions(QList<SiteSection> sections) : m_sections(std::move(sections)) {}

    // The section for `host` (as a URL has it, any case, Unicode or punycode) on `port`: the
    // one named exactly, else the longest "*." pattern it falls under; of two alike, the one
    // for this port before the one for any port. Null when none.
    const SiteSection* forHost(const QString& host, int port) const;
    // The largest per-host cap a section asks for; 0 when none does.
    int mostParallel() const;
    bool isEmpty() const { return m_sections.isEmpty(); }
    const QList<SiteSection>& sections() const { return m_sections; }

private:
    QList<SiteSection> m_sections;
};

// What reading a site file gave: its options, or why it is refused (then the options are
// empty and a run must not start: it would go out without the logins and rates it names).
struct SiteFileRead {
    SiteOptions options;
    QString error;  // names the file and the line, never a value from it
    bool refused() const { return !error.isEmpty(); }
};

// Reads `path`. A missing file is no error unless `mustExist` (a file the user named). A file
// that others than its owner may read or write, or that another user owns, is refused: it
// holds passwords and cookies. So is one whose Cookies= names such a file.
SiteFileRead ReadSiteOptions(const QString& path, bool mustExist = false);

// Whether `value` may go out as (part of) a request header: no control characters (a line
// break would start a header of its own), not empty.
bool UsableHeaderValue(const QByteArray& value);

}  // namespace tarnwick
