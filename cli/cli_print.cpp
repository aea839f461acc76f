/*
 * Writes text to a C stream as UTF-8, converting at most 65,536 UTF-16 units at a time.
 */
#include "cli_print.h"

#include <QByteArray>

#include <algorithm>

namespace tarnwick {

bool Print(std::FILE* stream, QStringView text) {
    constexpr qsizetype kSlice = 1 << 16;
    while (!text.isEmpty()) {
        qsizetype n = std::min(kSlice, text.size());
        // A cut between the halves of a surrogate pair would turn both into replacement
        // characters, so such a slice ends at 65,535 units.
        if (n < text.size() && text[n - 1].isHighSurrogate()) {
            --n;  // a pair stays whole
        }
        const QByteArray bytes = text.first(n).toUtf8();
        if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream) !=
            static_cast<size_t>(bytes.size())) {
            return false;
        }
        text = text.sliced(n);
    }
    return true;
}

void PrintProblem(const QString& message) {
    Print(stderr, QStringLiteral("tarnwick-check: ") + message + u'\n');
}

}  // namespace tarnwick
