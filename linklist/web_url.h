#pragma once

#include <QStringView>

namespace tarnwick {

// Whether `scheme` (without its ":") names the web: "http" or "https", in any case.
bool IsWebScheme(QStringView scheme);

// Whether `url` is a web link: it begins with "http://" or "https://", in any case. The one
// test every part of Tarnwick asks before it requests, imports or opens an address; nothing
// else about the URL is judged here.
bool IsWebUrl(QStringView url);

}  // namespace tarnwick
