#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <array>
#include <initializer_list>

namespace tarnwick {

// A picture of the program's artwork (":/icons/<name>"), size × size pixels drawn for a
// screen of `ratio` device pixels per pixel. A drawing made for that size
// (":/icons/<name>-<size>") is preferred. Null when missing.
QPixmap LoadImage(const QString& name, int size, qreal ratio = 1.0);
// The list's images by index: 0 "xup", 1 "xdown", 2 "xgood", 3 "xbad". A row shows image
// Status - 1; a header shows the sort direction's image. Drawn for the sharpest screen.
inline constexpr int kListImageSize = 16;
std::array<QPixmap, 4> ListImages();
std::array<QPixmap, 4> ListImages(qreal ratio);
// The status images of kinds that are not plainly Good or Bad: "xwarning" for a Good link that
// asks the user to look, "xheld" for a Bad one the site held back, "xunknown" for Unknown.
struct KindImages {
    QPixmap lookAgain, heldBack, unknown;
};
KindImages StatusKindImages();
// The status image of a Bad link marked as not broken.
QPixmap NotBrokenImage();
// The same picture at several sizes, for the window icon and the tool bar, each also drawn
// at twice its pixels for scaled screens.
QIcon LoadIcon(const QString& name, std::initializer_list<int> sizes);
// The desktop's "stop" sign (the theme's, else the style's), for the button that ends a run.
QIcon StopIcon();

}  // namespace tarnwick
