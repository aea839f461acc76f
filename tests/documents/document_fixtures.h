#pragma once

#include <QByteArray>

namespace tarnwick {

// The bytes of a file of the fixture tree.
QByteArray DocumentFixture(const char* name);

}  // namespace tarnwick
