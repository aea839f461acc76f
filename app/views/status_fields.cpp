#include "status_fields.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace tarnwick {

namespace {

// The room between the counts and the feedback.
constexpr int kGap = 12;

}  // namespace

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), m_mode(mode) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), m_mode, contentsRect().width());
}

int ElidedLabel::wholeWidth() const {
    const QMargins margins = contentsMargins();
    // Measured as eliding measures it, in fractions of a pixel, rounded up.
    const int text =
        static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(this->text())));
    return text + 1 + margins.left() + margins.right() + 2 * margin();
}

QSize ElidedLabel::minimumSizeHint() const {
    // Room for the "…" alone: the label gives way down to it.
    return {fontMetrics().horizontalAdvance(QStringLiteral("\u2026")),
            QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(),
                          QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

StatusFields::StatusFields(QWidget* parent)
    : QWidget(parent),
      m_summary(new ElidedLabel(Qt::ElideRight, this)),
      m_feedback(new ElidedLabel(Qt::ElideMiddle, this)) {
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_feedback->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_feedback->hide();
    // It takes the room the status bar's other fields leave, and none of theirs.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void StatusFields::setSummary(const QString& text) {
    m_summary->setText(text);
    placeFields();
}

void StatusFields::setFeedback(const QString& text) {
    m_feedback->setText(text);
    m_feedback->setToolTip(text);
    m_feedback->setVisible(!text.isEmpty());
    placeFields();
}

QSize StatusFields::sizeHint() const {
    const int feedback = m_feedback->isHidden() ? 0 : kGap + m_feedback->wholeWidth();
    return {m_summary->wholeWidth() + feedback, m_summary->sizeHint().height()};
}

QSize StatusFields::minimumSizeHint() const {
    return {0, m_summary->minimumSizeHint().height()};
}

void StatusFields::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFields();
}

void StatusFields::placeFields() {
    const int room = width();
    const int h = height();
    if (m_feedback->isHidden()) {
        m_summary->setGeometry(0, 0, room, h);
    } else {
        // The counts first, whole while they fit; the feedback after them in what is left, but
        // never less than a word's room (or its whole text, when that is less): short of
        // room, the counts shorten too. With not even that room, the counts have it all.
        const int feedbackRoom =
            std::min(m_feedback->wholeWidth(), m_feedback->fontMetrics().averageCharWidth() * 6);
        const int summary =
            std::clamp(room - kGap - feedbackRoom, 0, std::min(m_summary->wholeWidth(), room));
        const int left = summary + kGap;
        if (summary == 0 || left >= room) {
            m_summary->setGeometry(0, 0, room, h);
            m_feedback->setGeometry(room, 0, 0, h);
        } else {
            m_summary->setGeometry(0, 0, summary, h);
            m_feedback->setGeometry(left, 0, room - left, h);
        }
    }
    update();
}

}  // namespace tarnwick
