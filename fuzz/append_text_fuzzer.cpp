// Append's parser: any clipboard text gives entries that survive a save and a reload. The
// writer trims each URL of blanks and writes 0x1A (which ends a list file) as "%1A", so the
// reloaded URL is the parsed one in that form.
#include "clipboard_text.h"
#include "fuzz_check.h"
#include "list_file.h"
#include "text_encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks how the rest becomes text: UTF-8, or raw UTF-16 as a clipboard
    // may hand over (including unpaired surrogates).
    const bool utf16 = data[0] & 1;
    ++data;
    --size;
    QString text;
    if (utf16) {
        text.resize(static_cast<qsizetype>(size / 2));
        std::memcpy(text.data(), data, size / 2 * sizeof(char16_t));
    } else {
        text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    }

    const QList<tarnwick::LinkEntry> parsed = tarnwick::ParseAppendText(text);
    const QList<tarnwick::LinkEntry> reloaded =
        tarnwick::DecodeListFile(tarnwick::EncodeListFile(parsed));

    FUZZ_CHECK(reloaded.size() == parsed.size(), "%lld entries appended, %lld after a save",
               static_cast<long long>(parsed.size()), static_cast<long long>(reloaded.size()));
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        const tarnwick::LinkEntry& a = parsed.at(i);
        const tarnwick::LinkEntry& b = reloaded.at(i);
        // UTF-8 cannot carry an unpaired surrogate; such a URL is not expected to survive.
        const QString expected =
            tarnwick::TrimBlanks(a.Url).toString().replace(QChar(0x1A), QStringLiteral("%1A"));
        if (a.Url.isValidUtf16())
            FUZZ_CHECK(expected == b.Url, "entry %lld: url \"%s\" became \"%s\"",
                       static_cast<long long>(i), qPrintable(a.Url), qPrintable(b.Url));
        FUZZ_CHECK(a.Status == b.Status, "entry %lld: status %d became %d",
                   static_cast<long long>(i), a.Status, b.Status);
        FUZZ_CHECK(a.Selected == b.Selected, "entry %lld: selected %d became %d",
                   static_cast<long long>(i), a.Selected, b.Selected);
    }
    return 0;
}
