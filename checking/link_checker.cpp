#include "link_checker.h"

#include "check_run.h"
#include "curl_prober.h"

#include <QMetaObject>

#include <atomic>
#include <thread>

namespace tarnwick {

class LinkChecker::Worker {
public:
    std::shared_ptr<UrlProber> prober;
    std::thread thread;
    std::atomic<bool> running{false};  // from a start until its finished signal is emitted
    std::atomic<bool> cancel{false};
    std::atomic<bool> stop{false};
};

namespace {

// Hands a run's reports to the checker's own thread, where its signals are emitted; so a
// receiver there sees them in order and isRunning() is false once `finished` arrives.
class QueuedSink final : public CheckSink {
public:
    QueuedSink(LinkChecker* checker, std::atomic<bool>& running)
        : m_checker(checker), m_running(running) {}

    void progress(const QString& text) override {
        QMetaObject::invokeMethod(
            m_checker, [c = m_checker, text] { Q_EMIT c->progress(text); }, Qt::QueuedConnection);
    }
    void results(const QList<LinkResult>& batch) override {
        QMetaObject::invokeMethod(
            m_checker, [c = m_checker, batch] { Q_EMIT c->resultsReady(batch); },
            Qt::QueuedConnection);
    }
    void finished(const QString& text, bool beep, bool cancelled) override {
        std::atomic<bool>* running = &m_running;
        QMetaObject::invokeMethod(
            m_checker,
            [c = m_checker, running, text, beep, cancelled] {
                running->store(false);
                Q_EMIT c->finished(text, beep, cancelled);
            },
            Qt::QueuedConnection);
    }

private:
    LinkChecker* m_checker;
    std::atomic<bool>& m_running;
};

}  // namespace

LinkChecker::LinkChecker(std::shared_ptr<UrlProber> prober, QObject* parent)
    : QObject(parent), m_worker(std::make_unique<Worker>()) {
    qRegisterMetaType<LinkResult>();
    qRegisterMetaType<QList<LinkResult>>();
    m_worker->prober = prober ? std::move(prober) : std::make_shared<CurlProber>();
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
    m_worker->cancel = false;
    m_worker->running = true;
    Worker* w = m_worker.get();
    m_worker->thread = std::thread([this, w, range = std::move(range), options]() mutable {
        QueuedSink sink(this, w->running);
        CheckRun run(std::move(range), options, *w->prober, sink, w->cancel, &w->stop);
        run.exec();
    });
    return true;
}

void LinkChecker::cancel() {
    if (m_worker->running) {
        m_worker->cancel = true;
        m_worker->prober->wake();
    }
}

bool LinkChecker::isRunning() const {
    return m_worker->running;
}

}  // namespace tarnwick
