/*
 * Shows a check run in the status bar without letting the run's speed reach the widgets: setText()
 * and addDone() only store what they are given, and a timer hands it to the text callback and the
 * bar. start() resets that state and starts the clock; finish() stops the timer and hides the bar.
 * The bar's text is chosen by measuring its longer forms against the room the style leaves for a
 * label, and the bar's size hints build on the same measurement.
 */
#include "run_progress.h"

#include "status_fields.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>

namespace tarnwick {

namespace {

// Minutes are not split into hours: 3725 seconds read 62:05, the seconds padded to two digits.
QString FullText(int done, int total, qint64 seconds) {
    return QCoreApplication::translate("RunProgress", "%1 of %2  %3:%4")
        .arg(done)
        .arg(total)
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString ShortText(int done, int total, qint64 seconds) {
    return QStringLiteral("%1/%2  %3:%4")
        .arg(done)
        .arg(total)
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString ShortestText(int done, int total) {
    return QStringLiteral("%1/%2").arg(done).arg(total);
}

// A bar whose width follows its texts: it asks for room for the full text of the largest
// run, and needs at least the room of the shortest.
class FittedProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

    QSize sizeHint() const override {
        // 59,999 seconds are 999:59, the longest time with three digits of minutes.
        return {widthFor(FullText(RunProgress::kWidestTotal, RunProgress::kWidestTotal, 59'999)),
                QProgressBar::sizeHint().height()};
    }
    QSize minimumSizeHint() const override {
        return {widthFor(ShortestText(RunProgress::kWidestTotal, RunProgress::kWidestTotal)),
                QProgressBar::minimumSizeHint().height()};
    }

private:
    // The bar's width that leaves `text` its room, the style's frame and margins around it.
    int widthFor(const QString& text) const {
        const int textWidth = fontMetrics().horizontalAdvance(text);
        // What the style takes from the bar's current width for frame and margins. At width 200
        // with room 190 that is 10, so a text of 150 pixels asks for 150 + 10 + 2 = 162; a smaller
        // difference counts as 8.
        const int margins = width() - ProgressTextRoom(*this);
        return textWidth + std::max(margins, 8) + 2;
    }
};

}  // namespace

int ProgressTextRoom(const QProgressBar& bar) {
    QStyleOptionProgressBar option;
    // The option is filled by hand, because QProgressBar::initStyleOption() is protected and this
    // is a free function.
    option.initFrom(&bar);
    option.rect = bar.rect();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.progress = bar.value();
    option.textVisible = true;
    option.text = bar.text();
    option.textAlignment = bar.alignment();
    option.state |= QStyle::State_Horizontal;
    return bar.style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, &bar).width();
}

RunProgress::RunProgress(QStatusBar* statusBar, std::function<void(const QString&)> showText,
                         QObject* parent)
    : QObject(parent),
      m_bar(new FittedProgressBar(statusBar)),
      m_hint(new ElidedLabel(Qt::ElideRight, statusBar)),
      m_showText(std::move(showText)) {
    m_bar->setObjectName(QStringLiteral("runProgress"));
    m_bar->setAccessibleName(tr("Check progress"));
    m_bar->setAccessibleDescription(tr("Links checked of those to check, and the time taken"));
    m_bar->setTextVisible(true);
    m_bar->setAlignment(Qt::AlignCenter);
    m_bar->hide();
    m_hint->setObjectName(QStringLiteral("runHint"));
    // The status text gives way to it, not the other way round; short of room, it is
    // shortened.
    m_hint->hide();
    statusBar->addPermanentWidget(m_hint);
    statusBar->addPermanentWidget(m_bar);
    m_timer.setInterval(kUpdateMs);
    connect(&m_timer, &QTimer::timeout, this, &RunProgress::update);
}

void RunProgress::start(int total) {
    m_total = std::max(0, total);
    m_done = 0;
    m_hasPending = false;
    m_elapsed.start();
    clearHint();
    // A range of 0 to 0 would turn the bar into Qt's busy indicator, so a run over no links gets 0
    // to 1.
    m_bar->setRange(0, std::max(1, m_total));
    m_bar->setValue(0);
    m_bar->show();
    // Chosen after show(), since fittedText() measures the bar at its current width.
    m_bar->setFormat(fittedText());
    m_timer.start();
}

// A newer text replaces one not shown yet; start() and finish() discard it.
void RunProgress::setText(const QString& text) {
    m_pending = text;
    m_hasPending = true;
}

void RunProgress::addDone(int count) {
    // Capped at the total: with 9 of 10 done, a count of 3 gives 10.
    m_done = std::min(m_total, m_done + count);
}

void RunProgress::finish() {
    m_timer.stop();
    m_hasPending = false;
    m_bar->hide();
    if (m_total == 0) {
        // Nothing was probed: the run's summary says so, this says why.
        const QString text = QCoreApplication::translate(
            "RunProgress", "No link is ticked: tick links with Space, or Select All (Ctrl+A)");
        m_hint->setText(text);
        m_hint->setToolTip(text);
        m_hint->show();
    }
}

QString RunProgress::hint() const {
    // isVisible() is also false while a parent of the label is hidden, so the hint then reads as
    // empty.
    return m_hint->isVisible() ? m_hint->text() : QString();
}

void RunProgress::clearHint() {
    m_hint->clear();
    m_hint->hide();
}

int RunProgress::elapsedSeconds() const {
    return m_elapsed.isValid() ? static_cast<int>(m_elapsed.elapsed() / 1000) : 0;
}

QString RunProgress::barText() const {
    return FullText(m_done, m_total, elapsedSeconds());
}

QString RunProgress::fittedText() const {
    const int room = ProgressTextRoom(*m_bar);
    const QFontMetrics metrics = m_bar->fontMetrics();
    const int seconds = elapsedSeconds();
    for (const QString& text :
         {FullText(m_done, m_total, seconds), ShortText(m_done, m_total, seconds)}) {
        if (metrics.horizontalAdvance(text) <= room) {
            return text;
        }
    }
    return ShortestText(m_done, m_total);
}

void RunProgress::update() {
    if (m_hasPending) {
        // Cleared before the call, so that a text set from within the callback waits for the next
        // tick instead of being lost.
        m_hasPending = false;
        m_showText(m_pending);
    }
    m_bar->setValue(m_done);
    m_bar->setFormat(fittedText());
}

}  // namespace tarnwick
