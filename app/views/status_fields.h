#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

namespace tarnwick {

// A one-line label that shortens its text with "…" when it has less room than the text needs,
// rather than cutting it off mid-letter. text() stays the whole text (what a screen reader
// reads, and the tooltip's).
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    // The text as it is drawn at the label's present width.
    QString shownText() const;
    // The width the whole text needs.
    int wholeWidth() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode m_mode;
};

// The status line's own fields: the list's counts (or a run's texts) first, at their whole
// width as long as the room allows, and after them, in a place of its own, the few words on
// what the last command did; each is shortened before it would be cut off or run into the
// other.
class StatusFields : public QWidget {
    Q_OBJECT

public:
    explicit StatusFields(QWidget* parent = nullptr);

    ElidedLabel* summary() const { return m_summary; }
    ElidedLabel* feedback() const { return m_feedback; }
    void setSummary(const QString& text);
    // An empty text takes the feedback away.
    void setFeedback(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeFields();

    ElidedLabel* m_summary;
    ElidedLabel* m_feedback;
};

}  // namespace tarnwick
