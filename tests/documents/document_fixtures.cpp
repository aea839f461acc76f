/*
 * Reads a fixture whole from under TARNWICK_DOCUMENT_FIXTURES.
 */
#include "document_fixtures.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace tarnwick {

QByteArray DocumentFixture(const char* name) {
    QFile file(QStringLiteral(TARNWICK_DOCUMENT_FIXTURES "/") + QString::fromUtf8(name));
    // Fails the test without stopping it; the unopened file then reads as empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

}  // namespace tarnwick
