/*
 * Turns named artwork from the Qt resources into pixmaps and icons. Requests go through LoadImage,
 * which registers the resources on first use and picks the file for Render to draw. A name without
 * a file gives a null pixmap, which LoadIcon leaves out.
 */
#include "icons.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// The artwork lives in the window library; naming its initialiser keeps the linker from
// dropping it from the static archive.
static bool InitResources() {
    Q_INIT_RESOURCE(resources);
    return true;
}

namespace tarnwick {

namespace {

// Tries the file as SVG first and as a bitmap second, so the content decides, not a suffix. An SVG
// fills the whole square; a bitmap keeps its proportions, so 32x16 asked for at 16 becomes 16x8.
QPixmap Render(const QString& path, int size) {
    if (!QFile::exists(path)) {
        return {};
    }
    QSvgRenderer renderer(path);
    if (renderer.isValid()) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        return QPixmap::fromImage(image);
    }
    QPixmap bitmap(path);
    if (bitmap.isNull() || bitmap.size() == QSize(size, size)) {
        return bitmap;
    }
    return bitmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QPixmap LoadImage(const QString& name, int size) {
    [[maybe_unused]] static const bool resources = InitResources();
    const QString base = QStringLiteral(":/icons/") + name;
    // For xup at 16 this looks for :/icons/xup-16 and falls back to :/icons/xup.
    const QString sized = base + u'-' + QString::number(size);
    return Render(QFile::exists(sized) ? sized : base, size);
}

std::array<QPixmap, 4> ListImages() {
    return {LoadImage(QStringLiteral("xup"), kListImageSize),
            LoadImage(QStringLiteral("xdown"), kListImageSize),
            LoadImage(QStringLiteral("xgood"), kListImageSize),
            LoadImage(QStringLiteral("xbad"), kListImageSize)};
}

QIcon LoadIcon(const QString& name, std::initializer_list<int> sizes) {
    QIcon icon;
    for (int size : sizes) {
        const QPixmap image = LoadImage(name, size);
        if (!image.isNull()) {
            icon.addPixmap(image);
        }
    }
    return icon;
}

}  // namespace tarnwick
