/*
 * Runs a reading either directly, for small files, or on a worker thread whose result is queued
 * back to the window's thread. There finished() joins the thread, closes the dialog and calls the
 * result's function unless the reading was cancelled. The joinable thread is itself the sign that
 * a reading is under way.
 */
#include "file_reader.h"

#include <QFileInfo>
#include <QProgressDialog>

namespace tarnwick {

FileReader::FileReader(QWidget* window, std::function<void(const QString&)> cancelledNotice)
    : m_window(window), m_cancelledNotice(std::move(cancelledNotice)) {
    m_dialogTimer.setSingleShot(true);
    connect(&m_dialogTimer, &QTimer::timeout, this, &FileReader::showDialog);
}

FileReader::~FileReader() {
    // Set before the join, so that a work function asking between pieces ends early and the wait
    // stays short.
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    closeDialog();
}

bool FileReader::start(const QString& name, qint64 bytes, Work work) {
    if (isReading()) {
        return false;
    }
    m_stop = false;
    m_cancelled = false;
    m_name = name;
    if (bytes <= kReadAtOnceBytes) {
        // The stop function passed here is empty, and calling it would throw: a work function must
        // test it before asking.
        const Finish finish = work({});
        finish();
        return true;
    }
    m_thread = std::thread([this, work = std::move(work)] {
        Finish finish = work([this] { return m_stop.load(); });
        // Queued to this object: if the window goes first, the call goes with it.
        QMetaObject::invokeMethod(
            this, [this, finish = std::move(finish)] { finished(finish); }, Qt::QueuedConnection);
    });
    if (m_dialogDelayMs <= 0) {
        showDialog();
    } else {
        m_dialogTimer.start(m_dialogDelayMs);
    }
    return true;
}

void FileReader::cancel() {
    if (!isReading() || m_cancelled) {
        return;
    }
    m_cancelled = true;
    // The thread is not waited for here. Until finished() joins it, isReading() stays true and
    // start() refuses another file.
    m_stop = true;
    m_dialogTimer.stop();
    closeDialog();
    if (m_cancelledNotice) {
        m_cancelledNotice(tr("  Reading %1 cancelled; nothing changed").arg(m_name));
    }
}

void FileReader::showDialog() {
    if (!isReading() || m_cancelled || m_dialog) {
        return;
    }
    m_dialog = new QProgressDialog(tr("Reading %1 ...").arg(m_name), tr("Cancel"), 0, 0, m_window);
    m_dialog->setObjectName(QStringLiteral("readingProgress"));
    m_dialog->setWindowTitle(QStringLiteral("Tarnwick"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    // Cancel, Esc and the close box all end up here.
    connect(m_dialog, &QProgressDialog::canceled, this, &FileReader::cancel);
    connect(m_dialog, &QDialog::rejected, this, &FileReader::cancel);
    m_dialog->show();
}

void FileReader::finished(const Finish& finish) {
    // Joined first, so isReading() is false when the finish function runs and it may start the
    // next reading.
    m_thread.join();
    m_dialogTimer.stop();
    closeDialog();
    if (!m_cancelled) {
        finish();
    }
}

void FileReader::closeDialog() {
    if (m_dialog) {
        QProgressDialog* dialog = m_dialog;
        m_dialog = nullptr;
        // Disconnected before hiding, so that closing the dialog cannot come back as a cancel.
        dialog->disconnect(this);
        dialog->hide();
        // Deleted later because this can run inside one of the dialog's own signals.
        dialog->deleteLater();
    }
}

}  // namespace tarnwick
