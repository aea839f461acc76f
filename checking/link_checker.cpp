#include "link_checker.h"

#include "check_run.h"
#include "parallel_prober.h"

#include <QMetaObject>

#include <atomic>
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
        copy.append(std::move(c));
    }
    return copy;
}

}  // namespace

// The run's thread hands its reports to the checker's thread as queued calls, which arrive
// in the order they were made; there they are emitted, so a receiver on that thread gets
// them directly and isRunning() is false by the time `finished` arrives.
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
        QMetaObject::invokeMethod(
            checker, [c = checker, t = Detached(text)] { Q_EMIT c->progress(t); },
            Qt::QueuedConnection);
    }
    void results(const QList<LinkResult>& batch) override {
        QMetaObject::invokeMethod(
            checker, [c = checker, b = Detached(batch)] { Q_EMIT c->resultsReady(b); },
            Qt::QueuedConnection);
    }
    void finished(const QString& text, bool beep, bool cancelled) override {
        QMetaObject::invokeMethod(
            checker,
            [c = checker, w = this, t = Detached(text), beep, cancelled] {
                w->running = false;
                Q_EMIT c->finished(t, beep, cancelled);
            },
            Qt::QueuedConnection);
    }
};

LinkChecker::LinkChecker(std::shared_ptr<UrlProber> prober, QObject* parent)
    : QObject(parent), m_worker(std::make_unique<Worker>(this)) {
    qRegisterMetaType<LinkResult>();
    qRegisterMetaType<QList<LinkResult>>();
    m_worker->prober = prober ? std::move(prober) : std::make_shared<ParallelProber>();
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
    for (RunItem& item : range) {
        item.url = Detached(item.url);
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
