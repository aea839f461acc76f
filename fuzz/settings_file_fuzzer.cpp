// The settings reader: any bytes give values that a save and a reload keep exactly, and a
// second save writes the same bytes.
#include "fuzz_check.h"
#include "settings_file.h"

#include <cstddef>
#include <cstdint>

namespace {

void CheckSame(const tarnwick::SettingsValues& a, const tarnwick::SettingsValues& b) {
#define SAME_NUMBER(field) FUZZ_CHECK(a.field == b.field, #field " %d became %d", a.field, b.field)
#define SAME_TEXT(field)                                                                \
    FUZZ_CHECK(a.field == b.field, #field " \"%s\" became \"%s\"", qPrintable(a.field), \
               qPrintable(b.field))
    SAME_NUMBER(Left);
    SAME_NUMBER(Top);
    SAME_NUMBER(Width);
    SAME_NUMBER(Height);
    SAME_TEXT(FontName);
    SAME_TEXT(FileName);
    SAME_NUMBER(FontSize);
    SAME_NUMBER(FontAttr);
    SAME_NUMBER(SortDirection);
    SAME_NUMBER(SortColumn);
    SAME_NUMBER(nWait);
    SAME_NUMBER(Parallel);
    SAME_NUMBER(PerHost);
#undef SAME_NUMBER
#undef SAME_TEXT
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
