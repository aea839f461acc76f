// The settings reader: any bytes give values that a save and a reload keep exactly, and a
// second save writes the same bytes.
#include "fuzz_check.h"
#include "settings_file.h"
#include "settings_table.h"

#include <cstddef>
#include <cstdint>

namespace {

void CheckSame(const tarnwick::SettingsValues& a, const tarnwick::SettingsValues& b) {
    for (const tarnwick::SettingKey& row : tarnwick::kSettingKeys) {
        const QString key = QString::fromUtf16(row.key.data(), std::ssize(row.key));
        if (row.number != nullptr) {
            FUZZ_CHECK(a.*row.number == b.*row.number, "%s %d became %d", qPrintable(key),
                       a.*row.number, b.*row.number);
        } else {
            FUZZ_CHECK(a.*row.text == b.*row.text, "%s \"%s\" became \"%s\"", qPrintable(key),
                       qPrintable(a.*row.text), qPrintable(b.*row.text));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const tarnwick::SettingsValues read =
        tarnwick::ParseSettings(bytes, QStringLiteral("/default/linklist.txt"));
    const QByteArray saved = tarnwick::EncodeSettings(read, true);
    // Another default, so that a FileName the save left out would show.
    const tarnwick::SettingsValues again =
        tarnwick::ParseSettings(saved, QStringLiteral("/other/linklist.txt"));
    CheckSame(read, again);
    FUZZ_CHECK(tarnwick::EncodeSettings(again, true) == saved, "a second save wrote other bytes");
    return 0;
}
