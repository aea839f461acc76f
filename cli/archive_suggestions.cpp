/*
 * Collects questions during a run, then answers them in two steps: the history is read first, and
 * the archive is asked for what the history lacks or holds only as a stale copy. The note() calls
 * belong before run(), which works from the list they built. Answers from both sources meet in one
 * table keyed by URL, where answerFor() finds them.
 */
#include "archive_suggestions.h"

#include "history_output.h"
#include "history_texts.h"
#include "printable_text.h"
#include "request_identity.h"
#include "trust_store.h"

#include <QDateTime>
#include <QSet>

namespace tarnwick {

ArchiveSuggestions::ArchiveSuggestions(QString archive, int waitMs, RunHistory& history,
                                       QObject* parent)
    : QObject(parent), m_archive(std::move(archive)), m_waitMs(waitMs), m_history(history) {}

ArchiveSuggestions::~ArchiveSuggestions() = default;

bool ArchiveSuggestions::note(const LinkResult& result, const UrlHistory& history) {
    std::optional<ArchiveQuestion> question =
        ArchiveQuestionFor(result, history, nullptr, QDateTime::currentMSecsSinceEpoch());
    if (!question) {
        return false;
    }
    m_questions.append(std::move(*question));
    return true;
}

void ArchiveSuggestions::run(std::function<void()> done) {
    m_done = std::move(done);
    QStringList urls;
    urls.reserve(m_questions.size());
    for (const ArchiveQuestion& q : std::as_const(m_questions)) {
        urls.append(q.url);
    }
    m_history.readArchivedCopies(
        std::move(urls), [this](const QHash<QString, ArchivedCopy>& known) { lookUp(known); });
}

void ArchiveSuggestions::lookUp(const QHash<QString, ArchivedCopy>& known) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<ArchiveQuestion> ask;
    QSet<QString> asked;  // once, however many entries have the URL
    for (const ArchiveQuestion& q : std::as_const(m_questions)) {
        const auto found = known.constFind(q.url);
        if (found != known.constEnd() && !found->stale(now)) {
            m_answers.insert(q.url, *found);
        } else if (!asked.contains(q.url)) {
            asked.insert(q.url);
            ask.append(q);
        }
    }
    // A stop() that came while the history was being read found no lookups to end, so the flag
    // keeps them from starting here.
    if (ask.isEmpty() || m_stopped) {
        m_done();
        return;
    }
    m_lookups = std::make_unique<ArchiveLookups>(
        m_archive, m_waitMs, ProbeSetup{TrustFromEnvironment(), DefaultIdentity()});
    // Connected before start(), so that no answer and no end is missed should it come during that
    // call.
    connect(m_lookups.get(), &ArchiveLookups::answered, this, [this](const ArchivedCopy& copy) {
        ++m_lookedUp;
        m_answers.insert(copy.url, copy);
        m_history.keepArchivedCopies({copy});
    });
    connect(m_lookups.get(), &ArchiveLookups::finished, this, [this](bool) { m_done(); });
    if (!m_lookups->start(std::move(ask))) {
        m_done();
    }
}

void ArchiveSuggestions::stop() {
    m_stopped = true;
    if (m_lookups) {
        m_lookups->stop();
    }
}

const ArchivedCopy* ArchiveSuggestions::answerFor(const QString& url) const {
    // The pointer returned leads into m_answers, and a later insert may move the entries: use it
    // before more answers come in, and don't keep it.
    const auto found = m_answers.constFind(url);
    return found == m_answers.constEnd() ? nullptr : &*found;
}

}  // namespace tarnwick
