#include "browser_source.h"

#include "json_writer.h"
#include "printable_text.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tarnwick {

namespace {

bool IsOfBrowser(const BrowserProfile& profile, const QString& browser) {
    return browser == u"all" || profile.browser == browser;
}

bool IsNamed(const BrowserProfile& profile, const QString& name) {
    // The last part of the folder path counts as a name too, for a profile whose shown name
    // differs from its folder's. Case is ignored for both.
    return profile.profile.compare(name, Qt::CaseInsensitive) == 0 ||
           QFileInfo(profile.folder).fileName().compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool BrowserSource::knowsBrowser(const QString& name) {
    return name == u"all" || BrowserNames().contains(name);
}

QString BrowserSource::load(const BrowserHome& home, const QString& browser, const QString& profile,
                            QStringList& problems) {
    QList<BrowserProfile> chosen;
    for (const BrowserProfile& found : FindBrowserProfiles(home)) {
        if (IsOfBrowser(found, browser) && (profile.isEmpty() || IsNamed(found, profile))) {
            chosen.append(found);
        }
    }
    const QString which = browser == u"all"
                              ? QCoreApplication::translate("BrowserSource", "browser")
                              : BrowserTitle(browser);
    if (chosen.isEmpty()) {
        return profile.isEmpty()
                   ? QCoreApplication::translate(
                         "BrowserSource",
                         "no %1 profile found; --list-browsers shows the profiles found")
                         .arg(which)
                   : QCoreApplication::translate(
                         "BrowserSource",
                         "no %1 profile \"%2\" found; --list-browsers shows the profiles found")
                         .arg(which, profile);
    }
    BookmarkScan all;
    for (const BrowserProfile& p : std::as_const(chosen)) {
        StoreRead read = ReadBrowserProfile(p);
        if (!read.ok()) {
            problems.append(read.error);
            m_incomplete = true;
            continue;
        }
        m_profileOfLink.insert(m_profileOfLink.size(), read.scan.links.size(), m_profiles.size());
        m_profiles.append(p);
        AppendBookmarks(all, std::move(read.scan));
    }
    m_links.load(std::move(all));
    return {};
}

void BrowserSource::describe(EntryId id, ResultRecord& record) const {
    if (id < 1 || id > static_cast<EntryId>(m_profileOfLink.size())) {
        return;
    }
    const BrowserProfile& p = m_profiles[m_profileOfLink[static_cast<qsizetype>(id - 1)]];
    record.browser = p.browser;
    record.profile = p.profile;
    m_links.describe(id, record);
}

QString BrowserListText(const BrowserHome& home, bool json, qsizetype& unreadable) {
    unreadable = 0;
    QString text;
    JsonWriter writer([&text](QStringView piece) { text += piece; });
    if (json) {
        writer.beginArray();
    }
    for (const BrowserProfile& p : FindBrowserProfiles(home)) {
        const StoreRead read = ReadBrowserProfile(p);
        if (!read.ok()) {
            ++unreadable;
        }
        if (json) {
            QList<JsonField> fields{{QLatin1StringView("browser"), p.browser},
                                    {QLatin1StringView("profile"), p.profile},
                                    {QLatin1StringView("folder"), p.folder},
                                    {QLatin1StringView("in_use"), p.inUse}};
            if (read.ok()) {
                fields.append({QLatin1StringView("bookmarks"), qint64{read.scan.links.size()}});
            } else {
                fields.append({QLatin1StringView("error"), read.error});
            }
            writer.object(std::move(fields));
            continue;
        }
        const QString what = read.ok()
                                 ? QCoreApplication::translate("BrowserSource", "web bookmarks: %1")
                                       .arg(read.scan.links.size())
                                 : read.error;
        text += QStringLiteral("%1\t%2%3\t%4\t%5\n")
                    .arg(p.browser, PrintableText(p.profile),
                         p.inUse ? QCoreApplication::translate("BrowserSource", " (in use)")
                                 : QString(),
                         PrintableText(what), PrintableText(p.folder));
    }
    if (json) {
        writer.endArray();
        return text;
    }
    return text.isEmpty()
               ? QCoreApplication::translate("BrowserSource", "No browser profiles found.") + u'\n'
               : text;
}

}  // namespace tarnwick
