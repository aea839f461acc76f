#include "site_options.h"

#include "file_owner.h"
#include "ini_file.h"
#include "regular_file.h"
#include "settings_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

namespace tarnwick {

namespace {

// The most sites.ini, or a cookies file it names, holds: far more than any such file needs.
constexpr qint64 kSiteFileBytes = qint64{16} << 20;

// The ASCII form of a host name or pattern, lower-case; empty when it is none.
QString AsciiHost(const QString& host) {
    if (host.contains(u':')) {
        return host.toLower();  // an IPv6 literal
    }
    // toAce answers empty for a name it can't convert, which callers take as "not a host".
    // "Bücher.example" becomes "xn--bcher-kva.example".
    return QString::fromLatin1(QUrl::toAce(host.toLower())).toLower();
}

// A header name as HTTP allows one: a token.
bool IsHeaderName(QByteArrayView name) {
    if (name.isEmpty()) {
        return false;
    }
    static constexpr std::string_view kSeparators = "()<>@,;:\\\"/[]?={} \t";
    // The range drops blanks, control characters and bytes beyond ASCII, the search drops
    // separators: "X-Token" passes, "X Token" doesn't.
    return std::all_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 32 && u < 127 && kSeparators.find(c) == std::string_view::npos;
    });
}

// "1/s", "10/min", "60/h": the count and its period; false for anything else.
bool ParseRate(const QString& text, int& count, std::chrono::seconds& period) {
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0) {
        return false;
    }
    bool ok = false;
    // Both halves are trimmed, so "10 / min" reads like "10/min". A count of zero or one too large
    // for an int is refused.
    const int n = text.left(slash).trimmed().toInt(&ok);
    const QString unit = text.mid(slash + 1).trimmed().toLower();
    if (!ok || n < 1) {
        return false;
    }
    if (unit == u"s") {
        period = std::chrono::seconds(1);
    } else if (unit == u"m" || unit == u"min") {
        period = std::chrono::minutes(1);
    } else if (unit == u"h") {
        period = std::chrono::hours(1);
    } else {
        return false;
    }
    // Both outputs are written only on paths that return true, so a refused rate leaves the
    // caller's values as they were.
    count = n;
    return true;
}

// Why a file that holds secrets, open as `fd`, may not be read for them; empty when it may: it
// must be a regular file of the user's own that nobody else may read or change. sites.ini and
// the cookies files it names are held to it alike.
QString UnsafeFile(int fd) {
    const FileAccess access = AccessOf(fd);
    if (!access.error.isEmpty()) {
        return access.error;
    }
    if (!access.regular) {
        return QCoreApplication::translate("tarnwick::SiteOptions", "is not a regular file");
    }
    if (!access.ownedByUser) {
        return QCoreApplication::translate(
            "tarnwick::SiteOptions",
            "belongs to another user; it holds passwords and cookies, so it must be "
            "yours alone");
    }
    if (access.othersMayAccess) {
        return QCoreApplication::translate(
            "tarnwick::SiteOptions",
            "other users may read or change it; it holds passwords and cookies: "
            "make it yours alone with chmod 600");
    }
    return {};
}

// Whether `pattern` takes in the host `name` (both in their ASCII form): the host itself, or
// for "*.example.org" a name below example.org.
bool PatternTakes(const QString& pattern, const QString& name) {
    return pattern.startsWith(u"*.") ? name.endsWith(QStringView(pattern).mid(1)) : pattern == name;
}

// The lines of a Netscape cookies file whose domain is one of `section`'s own: the file may
// hold the cookies of many sites, and the others must never reach the section's requests.
QList<QByteArray> OwnCookieLines(const SiteSection& section, const QByteArray& file) {
    QList<QByteArray> own;
    for (QByteArray line : file.split('\n')) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        // An HttpOnly cookie's line starts with this mark; every other # line is a comment.
        static constexpr QByteArrayView kHttpOnly = "#HttpOnly_";
        const QByteArray domain =
            line.sliced(line.startsWith(kHttpOnly) ? kHttpOnly.size() : 0).split('\t').front();
        if ((line.startsWith('#') && !line.startsWith(kHttpOnly)) || line.count('\t') < 6 ||
            !section.ownsCookieDomain(QString::fromUtf8(domain))) {
            continue;
        }
        own.append(line);
    }
    return own;
}

// The keys a section may hold; a line is named by its key only when it is one of these.
bool IsSiteKey(const QString& key) {
    static constexpr std::array<std::u16string_view, 9> keys{u"Header",   u"Cookies", u"User",
                                                             u"Password", u"Rate",    u"Parallel",
                                                             u"Accept",   u"Skip",    u"Timeout"};
    return std::any_of(keys.begin(), keys.end(), [&key](std::u16string_view known) {
        return key.compare(QStringView(known), Qt::CaseInsensitive) == 0;
    });
}

// "403,429": HTTP statuses (100 to 599), at least one; false for anything else.
bool ParseStatuses(const QString& text, QList<int>& statuses) {
    QList<int> read;
    for (const QString& part : text.split(u',')) {
        bool ok = false;
        const int status = part.trimmed().toInt(&ok);
        if (!ok || status < 100 || status > 599) {
            return false;
        }
        if (!read.contains(status)) {
            read.append(status);
        }
    }
    statuses = std::move(read);
    return true;
}

// "yes" or "no", in any case; false for anything else.
bool ParseYesNo(const QString& text, bool& value) {
    if (text.compare(u"yes", Qt::CaseInsensitive) == 0) {
        value = true;
    } else if (text.compare(u"no", Qt::CaseInsensitive) == 0) {
        value = false;
    } else {
        return false;
    }
    return true;
}

}  // namespace

QString SiteSection::name() const {
    return port > 0 ? pattern + u':' + QString::number(port) : pattern;
}

bool SiteSection::ownsCookieDomain(const QString& domain) const {
    const QString name = AsciiHost(domain.startsWith(u'.') ? domain.mid(1) : domain);
    // A cookie for example.org itself is one of "*.example.org" too: the section's requests
    // carry it only to the hosts below.
    return !name.isEmpty() &&
           (PatternTakes(pattern, name) || (pattern.startsWith(u"*.") && name == pattern.mid(2)));
}

const SiteSection* SiteOptions::forHost(const QString& host, int port) const {
    const QString name = AsciiHost(host);
    if (name.isEmpty()) {
        return nullptr;
    }
    // An exact name before any "*." one, a longer "*." before a shorter, then a port named.
    const auto rank = [](const SiteSection& s) {
        const bool wild = s.pattern.startsWith(u"*.");
        return std::tuple(!wild, wild ? s.pattern.size() : 0, s.port > 0);
    };
    const SiteSection* best = nullptr;
    for (const SiteSection& s : m_sections) {
        if (s.port > 0 && s.port != port) {
            continue;
        }
        if (PatternTakes(s.pattern, name) && (!best || rank(s) > rank(*best))) {
            best = &s;
        }
    }
    return best;
}

int SiteOptions::mostParallel() const {
    // Zero is also the answer when there are no sections.
    int most = 0;
    for (const SiteSection& s : m_sections) {
        most = std::max(most, s.parallel);
    }
    return most;
}

// A CR or LF inside a value would end the header line early, so control characters are refused,
// tab included. Bytes from 128 up pass, which lets UTF-8 text through.
bool UsableHeaderValue(const QByteArray& value) {
    return !value.isEmpty() && std::none_of(value.begin(), value.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 32 || u == 127;
    });
}

SiteFileRead ReadSiteOptions(const QString& path, bool mustExist) {
    SiteFileRead read;
    const auto refuse = [&read, &path](int line, const QString& why) {
        read.error =
            line > 0
                ? QCoreApplication::translate("tarnwick::SiteOptions", "%1 line %2: %3")
                      .arg(path, QString::number(line), why)
                : QCoreApplication::translate("tarnwick::SiteOptions", "%1: %2").arg(path, why);
        read.options = SiteOptions();
        return read;
    };
    QFile file(path);
    if (const FileCheck check = OpenRegularFile(file, kSiteFileBytes); !check.ok()) {
        if (check.problem != FileProblem::Missing) {
            return refuse(0, check.error);
        }
        return mustExist
                   ? refuse(0, QCoreApplication::translate("tarnwick::SiteOptions", "no such file"))
                   : read;
    }
    if (const QString why = UnsafeFile(file.handle()); !why.isEmpty()) {
        return refuse(0, why);
    }
    QByteArray bytes;
    if (const FileCheck check = ReadOpenFile(file, kSiteFileBytes, bytes); !check.ok()) {
        return refuse(0, check.error);
    }
    const QDir folder = QFileInfo(path).absoluteDir();
    QList<SiteSection> sections;
    const SettingKey& cap = Setting(u"PerHost");
    // Not QSettings: it keeps one value of a repeated key (Header=), splits values at commas
    // and reads backslashes and percent signs in them as escapes.
    for (const IniLine& line : ReadIniLines(QString::fromUtf8(bytes), IniBlanks::WhiteSpace)) {
        const int number = line.number;
        if (line.kind == IniLine::Kind::Unclosed ||
            (line.kind == IniLine::Kind::Section && !line.trailing.isEmpty())) {
            return refuse(number, QCoreApplication::translate("tarnwick::SiteOptions",
                                                              "a section name ends in ]"));
        }
        if (line.kind == IniLine::Kind::Section) {
            const QString name = line.name.trimmed();
            // "host:port" names one port; more than one colon is an IPv6 literal.
            QString host = name;
            int port = 0;
            if (name.count(u':') == 1) {
                const qsizetype colon = name.indexOf(u':');
                bool ok = false;
                port = name.mid(colon + 1).toInt(&ok);
                port = ok && name.mid(colon + 1).front().isDigit() && port <= 65535 ? port : -1;
                host = name.left(colon);
            }
            const bool wild = host.startsWith(u"*.");
            const QString pattern =
                wild ? QStringLiteral("*.") + AsciiHost(host.mid(2)) : AsciiHost(host);
            if (pattern.isEmpty() || pattern == u"*." || port < 0 || (host != name && port == 0) ||
                pattern.mid(wild ? 2 : 0).contains(u'*')) {
                // What is not a host may be anything pasted here, a token too: not quoted.
                return refuse(number, QCoreApplication::translate(
                                          "tarnwick::SiteOptions",
                                          "the section name is not a host or *.domain"));
            }
            if (std::any_of(sections.cbegin(), sections.cend(),
                            [&pattern, port](const SiteSection& s) {
                                return s.pattern == pattern && s.port == port;
                            })) {
                return refuse(number, QCoreApplication::translate("tarnwick::SiteOptions",
                                                                  "[%1] is given twice")
                                          .arg(name));
            }
            SiteSection& section = sections.emplace_back();
            section.pattern = pattern;
            section.port = port;
            continue;
        }
        if (line.kind != IniLine::Kind::Value) {
            return refuse(
                number, QCoreApplication::translate("tarnwick::SiteOptions",
                                                    "a line is [host], Key=value or a # comment"));
        }
        const QString& key = line.name;
        const QString& value = line.value;
        if (!IsSiteKey(key)) {
            // A header or a token pasted without its key: neither it nor its value is shown.
            return refuse(number,
                          QCoreApplication::translate("tarnwick::SiteOptions", "not understood"));
        }
        if (sections.isEmpty()) {
            return refuse(number, QCoreApplication::translate("tarnwick::SiteOptions",
                                                              "%1= comes before the first [host]")
                                      .arg(key));
        }
        SiteSection& s = sections.last();
        if (key.compare(u"Header", Qt::CaseInsensitive) == 0) {
            const QByteArray header = value.toUtf8();
            const qsizetype colon = header.indexOf(':');
            if (colon <= 0 || !IsHeaderName(header.left(colon)) || !UsableHeaderValue(header)) {
                return refuse(number, QCoreApplication::translate("tarnwick::SiteOptions",
                                                                  "Header= takes Name: value"));
            }
            s.headers.append(header);
        } else if (key.compare(u"Cookies", Qt::CaseInsensitive) == 0) {
            const QString cookies = QDir::cleanPath(folder.absoluteFilePath(value));
            QFile cookiesFile(cookies);
            const FileCheck check = value.isEmpty() ? FileCheck{FileProblem::Missing, {}}
                                                    : OpenRegularFile(cookiesFile, kSiteFileBytes);
            if (check.problem == FileProblem::Missing) {
                return refuse(number, QCoreApplication::translate("tarnwick::SiteOptions",
                                                                  "Cookies= names no file: %1")
                                          .arg(cookies));
            }
            const QString why = check.ok() ? UnsafeFile(cookiesFile.handle()) : check.error;
            if (!why.isEmpty()) {
                return refuse(number, QCoreApplication::translate("tarnwick::SiteOptions", "%1: %2")
                                          .arg(cookies, why));
            }
            s.cookies = OwnCookieLines(s, cookiesFile.readAll());
        } else if (key.compare(u"User", Qt::CaseInsensitive) == 0) {
            s.user = value.toUtf8();
            if (!UsableHeaderValue(s.user) || s.user.contains(':')) {
                return refuse(number,
                              QCoreApplication::translate("tarnwick::SiteOptions",
                                                          "User= takes a name without a colon"));
            }
        } else if (key.compare(u"Password", Qt::CaseInsensitive) == 0) {
            s.password = value.toUtf8();
            if (!s.password.isEmpty() && !UsableHeaderValue(s.password)) {
                return refuse(number,
                              QCoreApplication::translate("tarnwick::SiteOptions",
                                                          "Password= holds a control character"));
            }
        } else if (key.compare(u"Rate", Qt::CaseInsensitive) == 0) {
            if (!ParseRate(value, s.rateCount, s.ratePeriod)) {
                return refuse(number, QCoreApplication::translate(
                                          "tarnwick::SiteOptions",
                                          "Rate= takes a count per s, min or h, as 1/s or 60/h"));
            }
        } else if (key.compare(u"Parallel", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            s.parallel = value.toInt(&ok);
            if (!ok || s.parallel < cap.min || s.parallel > cap.max) {
                return refuse(number, QCoreApplication::translate(
                                          "tarnwick::SiteOptions",
                                          "Parallel= takes a whole number from %1 to %2")
                                          .arg(QString::number(cap.min), QString::number(cap.max)));
            }
        } else if (key.compare(u"Accept", Qt::CaseInsensitive) == 0) {
            if (!ParseStatuses(value, s.accept)) {
                return refuse(
                    number, QCoreApplication::translate("tarnwick::SiteOptions",
                                                        "Accept= takes HTTP statuses, as 403,429"));
            }
        } else if (key.compare(u"Skip", Qt::CaseInsensitive) == 0) {
            if (!ParseYesNo(value, s.skip)) {
                return refuse(number, QCoreApplication::translate("tarnwick::SiteOptions",
                                                                  "Skip= takes yes or no"));
            }
        } else if (key.compare(u"Timeout", Qt::CaseInsensitive) == 0) {
            // Held to the run's own bounds on the wait, in whole seconds.
            const int most = Setting(u"nWait").max / 1000;
            bool ok = false;
            const int seconds = value.toInt(&ok);
            if (!ok || seconds < 1 || seconds > most) {
                return refuse(
                    number, QCoreApplication::translate("tarnwick::SiteOptions",
                                                        "Timeout= takes whole seconds from 1 to %1")
                                .arg(QString::number(most)));
            }
            s.wait = std::chrono::seconds(seconds);
        }
    }
    for (const SiteSection& s : std::as_const(sections)) {
        if (!s.password.isEmpty() && s.user.isEmpty()) {
            return refuse(0, QCoreApplication::translate("tarnwick::SiteOptions",
                                                         "[%1] has a Password= but no User=")
                                 .arg(s.name()));
        }
    }
    read.options = SiteOptions(std::move(sections));
    return read;
}

}  // namespace tarnwick
