#pragma once

#include <QHeaderView>
#include <QPixmap>

#include <array>

namespace tarnwick {

// The list's column header: each title may carry one of the list images to its right,
// "xup" or "xdown" on the sorted column. Indexes outside the images show nothing.
class SortHeaderView : public QHeaderView {
    Q_OBJECT

public:
    explicit SortHeaderView(QWidget* parent = nullptr);

    void setSectionImages(const std::array<int, 2>& images);
    int sectionImage(int section) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    std::array<QPixmap, 4> m_pixmaps;
    std::array<int, 2> m_images;
};

}  // namespace tarnwick
