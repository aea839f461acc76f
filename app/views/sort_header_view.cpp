/*
 * Draws a small image after a column's title. setSectionImages() stores one image index per column
 * and schedules a repaint; paintSection() then turns the column into an index and the index into a
 * pixmap, drawing nothing extra if either step fails.
 */
#include "sort_header_view.h"

#include "icons.h"
#include "sort_order.h"

#include <QPainter>
#include <QStyle>

namespace tarnwick {

SortHeaderView::SortHeaderView(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent),
      m_pixmaps(ListImages()),
      m_images{kNoHeaderImage, kNoHeaderImage} {
    setSectionsClickable(true);
    // Qt's own sort arrow stays off, as it would appear beside the image.
    setSortIndicatorShown(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void SortHeaderView::setSectionImages(const std::array<int, 2>& images) {
    m_images = images;
    viewport()->update();
}

int SortHeaderView::sectionImage(int section) const {
    return section >= 0 && section < std::ssize(m_images)
               ? m_images[static_cast<std::size_t>(section)]
               : kNoHeaderImage;
}

void SortHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The base class paints the section's background, so it must run before the image is drawn.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    const int image = sectionImage(logicalIndex);
    if (image < 0 || image >= std::ssize(m_pixmaps)) {
        return;
    }
    const QPixmap& pixmap = m_pixmaps[static_cast<std::size_t>(image)];
    if (pixmap.isNull()) {
        return;
    }
    const QString title = model() != nullptr
                              ? model()->headerData(logicalIndex, orientation()).toString()
                              : QString();
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // This relies on the left alignment set in the constructor: left 100, margin 4 and a 50-pixel
    // title give 158.
    const int x = rect.left() + 2 * margin + fontMetrics().horizontalAdvance(title);
    const int y = rect.top() +
                  (rect.height() - static_cast<int>(pixmap.deviceIndependentSize().height())) / 2;
    painter->save();
    // In a narrow column the image is cut at the edge instead of spilling into the next one.
    painter->setClipRect(rect);
    painter->drawPixmap(x, y, pixmap);
    painter->restore();
}

}  // namespace tarnwick
