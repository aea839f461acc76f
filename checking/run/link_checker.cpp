#include "link_checker.h"

#include "check_run.h"
#include "parallel_prober.h"

#include <QCoreApplication>

#include <atomic>
#include <system_error>
#include <thread>

namespace tarnwick {

// The run's thread and what it reports. Each report is handed to the checker's thread as a
// queued call carrying it, emitted there; isRunning() is false by the time `finished`
// arrives.
class LinkChecker::Worker final : public CheckSink {
public:
    explicit Worker(LinkChecker* owner) : checker(owner) {}

    LinkChecker* checker;
    std::shared_ptr<UrlProber> prober;
    std::thread thread;
    std::atomic<bool> running{false};  // from a start until its finished signal is emitted
    std::atomic<StopMode> stop{StopMode::None};
    QString startError;

    void progress(const QString& text) override {
        QMetaObject::invokeMethod(
            checker, [c = checker, text] { Q_EMIT c->progress(text); }, Qt::QueuedConnection);
    }
    void results(const QList<LinkResult>& batch) override {
        QMetaObject::invokeMethod(
            checker, [c = checker, batch] { Q_EMIT c->resultsReady(batch); }, Qt::QueuedConnection);
    }
    void finished(const QString& text, bool beep, bool cancelled) override {
        QMetaObject::invokeMethod(
            checker,
            [c = checker, w = this, text, beep, cancelled] {
                w->running = false;
                // The last thing done here: a receiver may delete the checker.
                Q_EMIT c->finished(text, beep, cancelled);
            },
            Qt::QueuedConnection);
    }

    // Asks a run under way to end as `mode` says; never makes a stop milder.
    void requestStop(StopMode mode) {
        StopMode now = stop.load();
        while (now < mode && !stop.compare_exchange_weak(now, mode)) {
        }
        prober->wake();
    }
};

LinkChecker::LinkChecker(std::shared_ptr<UrlProber> prober, QObject* parent)
    : QObject(parent), m_worker(std::make_unique<Worker>(this)) {
    qRegisterMetaType<LinkResult>();
    qRegisterMetaType<QList<LinkResult>>();
    m_worker->prober = prober ? std::move(prober) : std::make_shared<ParallelProber>();
}

// What the run still reports is posted to this object and dropped with it.
LinkChecker::~LinkChecker() {
    m_worker->requestStop(StopMode::DropUnderWay);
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
    // The run keeps the URLs it will probe and none of those it only steps over.
    for (RunItem& item : range) {
        if (!IsProbed(item.selected, options.SingleLink)) {
            item.url = QString();
        }
    }
    m_worker->stop = StopMode::None;
    m_worker->running = true;
    Worker* w = m_worker.get();
    try {
        m_worker->thread = std::thread([w, range = std::move(range), options]() mutable {
            CheckRun run(std::move(range), options, *w->prober, *w, w->stop);
            run.exec();
        });
    } catch (const std::system_error& e) {
        m_worker->running = false;
        m_worker->startError =
            QCoreApplication::translate("LinkChecker", "no thread for the check could be made (%1)")
                .arg(QString::fromLocal8Bit(e.what()));
        return false;
    }
    m_worker->startError.clear();
    return true;
}

void LinkChecker::cancel() {
    if (m_worker->running) {
        m_worker->requestStop(StopMode::FinishUnderWay);
    }
}

void LinkChecker::cancelNow() {
    if (m_worker->running) {
        m_worker->requestStop(StopMode::DropUnderWay);
    }
}

QString LinkChecker::startError() const {
    return m_worker->startError;
}

bool LinkChecker::isRunning() const {
    return m_worker->running;
}

}  // namespace tarnwick
