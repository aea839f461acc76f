#pragma once

#include "archived_copy.h"
#include "check_types.h"
#include "history_store.h"
#include "probe_setup.h"
#include "settings_values.h"
#include "wayback.h"

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

#include <atomic>
#include <optional>

namespace tarnwick {

// The Internet Archive's Wayback Machine, where dead links are looked up unless the settings
// name another archive.
inline constexpr char16_t kDefaultArchive[] = u"https://web.archive.org";

// The archive the settings name in ArchiveUrl=, else kDefaultArchive; nullopt when what they
// name is no http or https address.
std::optional<QString> ArchiveRoot(const SettingsValues& settings);

// A dead link to look up in a web archive, and the times that say which capture is wanted.
struct ArchiveQuestion {
    QString url;
    qint64 targetAt = 0;      // when it still worked: its last Good check, else first seen
    qint64 failingSince = 0;  // its first failure since then; 0: not known
};

// The question to ask for `result`, whose URL's history is `history` and whose archive answer
// kept so far is `known` (null: none), at `now`: only for a Bad link whose kind is neither
// blocked nor rate-limited (those pages are most likely there), and not while an answer
// younger than ArchivedCopy::kAskAgainDays is kept. The one rule for every front door.
std::optional<ArchiveQuestion> ArchiveQuestionFor(const LinkResult& result,
                                                  const UrlHistory& history,
                                                  const ArchivedCopy* known, qint64 now);

// What one lookup gave: the answer to keep, and what the pace needs to know.
struct ArchiveAnswer {
    ArchivedCopy copy;
    bool rateLimited = false;  // the archive answered 429: the pause doubles
    bool stopped = false;      // given up on the way: nothing to keep
    int requests = 0;          // requests sent to the archive
};

// Looks dead links up in one archive on a curl easy handle of its own, set up as the check's
// requests are: the same trust and User-Agent, the proxies the environment names, no
// redirect followed. Each lookup, both of its requests together, ends within `waitMs`. Owned
// by one thread at a time.
class ArchiveLookup {
public:
    static constexpr qsizetype kMostBytes = 256 * 1024;

    ArchiveLookup(Wayback archive, int waitMs, ProbeSetup setup);
    ~ArchiveLookup();
    ArchiveLookup(const ArchiveLookup&) = delete;
    ArchiveLookup& operator=(const ArchiveLookup&) = delete;

    // Asks the archive for the capture of `question.url` from when it still worked: the
    // capture nearest its target time, and when that one is from after the link failed, is
    // of another address or was no 2xx answer itself, the newest 2xx capture in the archive's
    // index from before. While `stop` is set, transfers end at once.
    ArchiveAnswer lookUp(const ArchiveQuestion& question, const std::atomic<bool>& stop,
                         qint64 now);

private:
    struct Response;
    Response get(const QByteArray& address, qint64 deadlineMs, const std::atomic<bool>& stop);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    Wayback m_archive;
    int m_waitMs;
    ProbeSetup m_setup;
    CURL* m_easy = nullptr;
    Response* m_response = nullptr;  // the one being read
};

}  // namespace tarnwick
