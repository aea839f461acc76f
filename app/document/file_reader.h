#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

class QWidget;

namespace tarnwick {

// Reads a list or bookmarks file for the window on a thread of its own, so that a big file
// neither freezes the window nor has to be waited for: a progress dialog comes up after a
// short delay, and Cancel or Esc stops the reading. What was read reaches the window's thread
// only when the reading has ended, and only if it was not cancelled, so a cancelled read
// changes nothing. One read at a time.
class FileReader : public QObject {
    Q_OBJECT

public:
    // Called on the window's thread with what the reading found.
    using Finish = std::function<void()>;
    // Reads, asking `stopped` between pieces, and answers what to do with the result.
    using Work = std::function<Finish(const std::function<bool()>& stopped)>;

    static constexpr int kDialogDelayMs = 400;
    // Files up to this size are read at once on the window's thread: they take a moment,
    // and a reading that asks to stop after each 4 MiB piece could not stop one anyway.
    static constexpr qint64 kReadAtOnceBytes = qint64{4} << 20;

    // `cancelledNotice` tells the user that a reading was cancelled.
    FileReader(QWidget* window, std::function<void(const QString&)> cancelledNotice);
    // Stops a reading under way and waits for its thread; its result is dropped.
    ~FileReader() override;

    // Another delay before the dialog shows; 0 shows it as the reading starts (for a test).
    void setDialogDelay(int ms) { m_dialogDelayMs = ms; }

    bool isReading() const { return m_thread.joinable(); }
    // The file being read, for a message while it is read.
    const QString& name() const { return m_name; }
    // Reads `name`, of `bytes` in all, with `work`. Only one reading at a time: false (and
    // nothing started) while another is under way.
    bool start(const QString& name, qint64 bytes, Work work);
    // Stops the reading under way; what it read is dropped.
    void cancel();
    // The progress dialog while it is shown, else null.
    QProgressDialog* dialog() const { return m_dialog; }

private:
    void showDialog();
    void finished(const Finish& finish);
    void closeDialog();

    QWidget* m_window;
    std::function<void(const QString&)> m_cancelledNotice;
    QString m_name;
    int m_dialogDelayMs = kDialogDelayMs;
    QTimer m_dialogTimer;
    QPointer<QProgressDialog> m_dialog;
    std::atomic<bool> m_stop{false};
    bool m_cancelled = false;  // on the window's thread: drop the result when it comes
    std::thread m_thread;
};

}  // namespace tarnwick
