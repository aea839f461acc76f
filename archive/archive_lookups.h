#pragma once

#include "archive_lookup.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tarnwick {

// Dead links looked up in a web archive one after another on a thread of their own, in the
// background of whatever the caller does: a lookup starts no sooner than the pause after the
// one before (by default 60 s / kPerMinute), and an archive that answers 429 doubles the
// pause for the rest of the lookups. Each answer is handed to the caller's thread, through
// its event loop, as it comes, so that it can be kept at once; stop() ends at once, and what
// was answered before it has been handed over.
class ArchiveLookups : public QObject {
    Q_OBJECT

public:
    static constexpr int kPerMinute = 15;
    static constexpr std::chrono::milliseconds kPause{60'000 / kPerMinute};
    // However often the archive answers 429, the pause grows no longer than this.
    static constexpr std::chrono::milliseconds kLongestPause{std::chrono::minutes(30)};

    ArchiveLookups(Wayback archive, int waitMs, ProbeSetup setup,
                   std::chrono::milliseconds pause = kPause, QObject* parent = nullptr);
    // Stops, as stop() does.
    ~ArchiveLookups() override;
    ArchiveLookups(const ArchiveLookups&) = delete;
    ArchiveLookups& operator=(const ArchiveLookups&) = delete;

    // Looks `questions` up, in their order, at the pace the lookups before them left; false
    // when lookups are under way or no thread could be made.
    bool start(QList<ArchiveQuestion> questions);
    // Ends at once: the lookup under way is given up (nothing of it is answered) and no other
    // starts. `finished` still comes.
    void stop();
    bool isRunning() const { return m_running.load(); }

    // Read once `finished` has come.
    std::chrono::milliseconds pause() const;
    int requests() const { return m_requests.load(); }

Q_SIGNALS:
    void answered(const tarnwick::ArchivedCopy& copy);
    // Once, after the last answer; `stopped` when stop() ended the lookups early.
    void finished(bool stopped);

private:
    void loop(QList<ArchiveQuestion> questions);

    using Clock = std::chrono::steady_clock;

    ArchiveLookup m_lookup;  // used by the lookups' thread alone while it runs
    // When the last lookup started, for the pace across one start() and the next; used by the
    // lookups' thread alone, each start() waits for the one before to end.
    std::optional<Clock::time_point> m_lastStart;
    std::chrono::milliseconds m_pause;  // guarded by m_mutex
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

}  // namespace tarnwick
