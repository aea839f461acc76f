#include "soft_404.h"
#include "reason_texts.h"

#include <algorithm>
#include <iterator>

namespace tarnwick {

namespace {

// Phrases a missing page's title or heading holds, lower-case, matched anywhere in the
// text once it is folded (see Folded). "404" is matched apart, as a number of its own.
constexpr const char16_t* kPhrases[] = {
    // English
    u"not found",
    u"page can't be found",
    u"page cannot be found",
    u"page could not be found",
    u"page does not exist",
    u"page doesn't exist",
    // German
    u"nicht gefunden",
    u"seite existiert nicht",
    // French
    u"introuvable",
    u"non trouvée",
    u"page n'existe pas",
    // Spanish
    u"no encontrada",
    u"no encontrado",
    u"no existe la página",
    // Italian
    u"non trovata",
    u"non trovato",
    u"pagina non esiste",
    // Portuguese
    u"não encontrada",
    u"não encontrado",
    // Dutch
    u"niet gevonden",
    u"pagina bestaat niet",
    // Polish
    u"nie znaleziono",
    u"nie została znaleziona",
    u"nie odnaleziono",
    u"strona nie istnieje",
    // Russian
    u"не найден",
    u"страница не существует",
    // Japanese
    u"ページが見つかりません",
    u"ページは見つかりません",
    u"ページが存在しません",
    u"ページは存在しません",
    // Chinese (simplified and traditional)
    u"页面不存在",
    u"頁面不存在",
    u"网页不存在",
    u"網頁不存在",
    u"找不到页面",
    u"找不到頁面",
    u"找不到网页",
    u"找不到網頁",
    u"页面未找到",
    u"頁面未找到",
    u"未找到页面",
};

// The text as the phrases are written: lower-case, runs of white space as one space,
// typographic apostrophes as plain ones.
QString Folded(const QString& text) {
    QString folded = text.simplified().toLower();
    folded.replace(u'\u2019', u'\'');
    return folded;
}

// "404" with no digit or letter on either side: "Error 404", "404 - Not Found", "(404)".
bool HasNumber404(const QString& text) {
    for (qsizetype at = text.indexOf(u"404"); at >= 0; at = text.indexOf(u"404", at + 1)) {
        const bool before = at > 0 && text[at - 1].isLetterOrNumber();
        const bool after = at + 3 < text.size() && text[at + 3].isLetterOrNumber();
        if (!before && !after) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool SaysMissing(const QString& text) {
    const QString folded = Folded(text);
    if (folded.isEmpty()) {
        return false;
    }
    return HasNumber404(folded) ||
           std::any_of(std::begin(kPhrases), std::end(kPhrases),
                       [&folded](const char16_t* p) { return folded.contains(QStringView(p)); });
}

QString SoftMissingText(const QString& words) {
    constexpr qsizetype kLongest = 80;
    QString shown = words.simplified();
    if (shown.size() > kLongest) {
        shown = shown.left(kLongest - 1).trimmed() + u'\u2026';
    }
    return EnglishReason(reason_pattern::kPageSays).arg(shown);
}

}  // namespace tarnwick
