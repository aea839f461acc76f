#include "link_checker.h"

#include "check_run.h"
#include "parallel_prober.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace tarnwick {

namespace {

// Strings cross between threads only as deep copies, so no reference count is shared
// between them (ThreadSanitizer cannot see the atomics inside Qt's uninstrumented code).
QString Detached(const QString& s) {
    return QString(s.constData(), s.size());
}

QList<LinkResult> Detached(const QList<LinkResult>& results) {
    QList<LinkResult> copy;
    copy.reserve(results.size());
    for (const LinkResult& r : results) {
        LinkResult c = r;
        c.url = Detached(r.url);
        c.reason = Detached(r.reason);
        c.finalUrl = Detached(r.finalUrl);
        copy.append(std::move(c));
    }
    return copy;
}

}  // namespace

// What a run reports, waiting to be emitted on the checker's thread.
struct Report {
    enum class Kind { Progress, Results, Finished };
    Kind kind = Kind::Progress;
    QString text;
    QList<LinkResult> results;
    bool beep = false;
    bool cancelled = false;
};

// The run's thread queues its reports under a mutex and signals the checker's thread with a
// queued signal that carries nothing; there they are taken and emitted in order, so a
// receiver on that thread gets them directly and isRunning() is false by the time
// `finished` arrives. The reports themselves never travel inside Qt's event, where
// ThreadSanitizer could not see how they are handed over.
class LinkChecker::Worker final : public CheckSink {
public:
    explicit Worker(LinkChecker* owner) : checker(owner) {}

    LinkChecker* checker;
    std::shared_ptr<UrlProber> prober;
    std::thread thread;
    std::atomic<bool> running{false};  // from a start until its finished signal is emitted
    std::atomic<bool> cancel{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> hurry{false};
    QString startError;

    void progress(const QString& text) override {
        post(Report{Report::Kind::Progress, Detached(text), {}, false, false});
    }
    void results(const QList<LinkResult>& batch) override {
        post(Report{Report::Kind::Results, {}, Detached(batch), false, false});
    }
    void finished(const QString& text, bool beep, bool cancelled) override {
        post(Report{Report::Kind::Finished, Detached(text), {}, beep, cancelled});
    }

    // On the checker's thread.
    void deliver() {
        std::deque<Report> taken;
        {
            std::lock_guard lock(m_mutex);
            taken.swap(m_reports);
        }
        for (const Report& r : taken) {
            switch (r.kind) {
                case Report::Kind::Progress:
                    Q_EMIT checker->progress(r.text);
                    break;
                case Report::Kind::Results:
                    Q_EMIT checker->resultsReady(r.results);
                    break;
                case Report::Kind::Finished:
                    running = false;
                    Q_EMIT checker->finished(r.text, r.beep, r.cancelled);
                    break;
            }
        }
    }

private:
    void post(Report report) {
        {
            std::lock_guard lock(m_mutex);
            m_reports.push_back(std::move(report));
        }
        Q_EMIT checker->reportsWaiting(QPrivateSignal());
    }

    std::mutex m_mutex;
    std::deque<Report> m_reports;  // guarded by m_mutex
};

LinkChecker::LinkChecker(std::shared_ptr<UrlProber> prober, QObject* parent)
    : QObject(parent), m_worker(std::make_unique<Worker>(this)) {
    qRegisterMetaType<LinkResult>();
    qRegisterMetaType<QList<LinkResult>>();
    m_worker->prober = prober ? std::move(prober) : std::make_shared<ParallelProber>();
    connect(
        this, &LinkChecker::reportsWaiting, this, [this] { m_worker->deliver(); },
        Qt::QueuedConnection);
}

LinkChecker::~LinkChecker() {
    m_worker->stop = true;
    m_worker->cancel = true;
    m_worker->prober->wake();
    if (m_worker->thread.joinable()) {
        m_worker->thread.join();
    }
}

bool LinkChecker::start(QList<RunItem> range, RunOptions options) {
    if (m_worker->running) {
        return false;
    }
    // A previous run has reported its end; its thread is done or about to be.
    if (m_worker->thread.joinable()) {
        m_worker->thread.join();
    }
    // The run keeps a copy of each URL it will probe and none of those it only steps over,
    // so that checking a few ticked links of a big list copies only their URLs.
    for (RunItem& item : range) {
        item.url = options.SingleLink != 0 || item.selected != 0 ? Detached(item.url) : QString();
    }
    m_worker->cancel = false;
    m_worker->hurry = false;
    m_worker->running = true;
    Worker* w = m_worker.get();
    try {
        m_worker->thread = std::thread([w, range = std::move(range), options]() mutable {
            CheckRun run(std::move(range), options, *w->prober, *w, w->cancel, &w->stop, Batching{},
                         &w->hurry);
            run.exec();
        });
    } catch (const std::system_error& e) {
        m_worker->running = false;
        m_worker->startError = QStringLiteral("no thread for the check could be made (%1)")
                                   .arg(QString::fromLocal8Bit(e.what()));
        return false;
    }
    m_worker->startError.clear();
    return true;
}

void LinkChecker::cancel() {
    if (m_worker->running) {
        m_worker->cancel = true;
        m_worker->prober->wake();
    }
}

void LinkChecker::cancelNow() {
    if (m_worker->running) {
        m_worker->hurry = true;
        m_worker->cancel = true;
        m_worker->prober->wake();
    }
}

QString LinkChecker::startError() const {
    return m_worker->startError;
}

bool LinkChecker::isRunning() const {
    return m_worker->running;
}

}  // namespace tarnwick
