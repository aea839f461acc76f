/*
 * Turns named artwork from the compiled-in resources into pixmaps and icons. The loaders here go
 * through LoadImage, which picks the file and works out the pixel size, and Render, which draws
 * it; StopIcon alone asks the desktop theme instead. Missing artwork gives a null pixmap, not an
 * error.
 */
#include "icons.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

// The artwork lives in the window library; naming its initialiser keeps the linker from
// dropping it from the static archive.
static bool InitResources() {
    // Q_INIT_RESOURCE must not be used inside a namespace, so this helper stays outside tarnwick.
    Q_INIT_RESOURCE(resources);
    return true;
}

namespace tarnwick {

namespace {

// The file is tried as SVG first and read as a bitmap when that fails, so the name needs no
// suffix.
QPixmap Render(const QString& path, int size) {
    if (!QFile::exists(path)) {
        return {};
    }
    QSvgRenderer renderer(path);
    if (renderer.isValid()) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before drawing.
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
    // The shape is kept: a 32 by 16 bitmap asked for at 16 becomes 16 by 8.
    return bitmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

constexpr qreal kScaledScreenRatio = 2.0;

}  // namespace

QPixmap LoadImage(const QString& name, int size, qreal ratio) {
    [[maybe_unused]] static const bool resources = InitResources();
    const QString base = QStringLiteral(":/icons/") + name;
    const QString sized = base + u'-' + QString::number(size);
    // Size 16 at ratio 1.25 gives 20 pixels; the result is never below 1.
    const int pixels = std::max(1, static_cast<int>(std::lround(size * ratio)));
    // The special drawing is chosen by the nominal size, not by pixels: size 16 at ratio 2 looks
    // for "-16" and renders it at 32.
    QPixmap image = Render(QFile::exists(sized) ? sized : base, pixels);
    image.setDevicePixelRatio(ratio);
    return image;
}

std::array<QPixmap, 4> ListImages() {
    return ListImages(qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0);
}

std::array<QPixmap, 4> ListImages(qreal ratio) {
    return {LoadImage(QStringLiteral("xup"), kListImageSize, ratio),
            LoadImage(QStringLiteral("xdown"), kListImageSize, ratio),
            LoadImage(QStringLiteral("xgood"), kListImageSize, ratio),
            LoadImage(QStringLiteral("xbad"), kListImageSize, ratio)};
}

KindImages StatusKindImages() {
    const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    // The order must match the fields of KindImages: lookAgain, heldBack, unknown.
    return {LoadImage(QStringLiteral("xwarning"), kListImageSize, ratio),
            LoadImage(QStringLiteral("xheld"), kListImageSize, ratio),
            LoadImage(QStringLiteral("xunknown"), kListImageSize, ratio)};
}

QPixmap NotBrokenImage() {
    return LoadImage(QStringLiteral("xnotbroken"), kListImageSize,
                     qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0);
}

QIcon LoadIcon(const QString& name, std::initializer_list<int> sizes) {
    QIcon icon;
    for (int size : sizes) {
        for (qreal ratio : {1.0, kScaledScreenRatio}) {
            const QPixmap image = LoadImage(name, size, ratio);
            // Missing pictures are skipped, so an unknown name gives an empty icon.
            if (!image.isNull()) {
                icon.addPixmap(image);
            }
        }
    }
    return icon;
}

QIcon StopIcon() {
    // The style's icon is fetched even when the theme has its own, so the application object must
    // exist by then.
    return QIcon::fromTheme(QStringLiteral("process-stop"),
                            QApplication::style()->standardIcon(QStyle::SP_BrowserStop));
}

}  // namespace tarnwick
