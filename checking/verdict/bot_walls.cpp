#include "bot_walls.h"
#include "reason_texts.h"

#include <QLatin1StringView>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace tarnwick {

namespace {

// One signature: the answer's status is one of `statuses` (none listed: any but 200), it has
// header `field` (none: no field needed) with a value equal to one of the '|'-separated
// `values` (none: any value), and, when `marker` is set, a challenge marker in a header line
// or the body. A field that only says which service fronts the site (its 404s carry it too)
// counts with a 403 only.
struct Signature {
    const char* service;
    int statuses[2];
    const char* field;
    const char* values;
    bool marker;
};

constexpr Signature kSignatures[] = {
    {"Cloudflare", {403, 503}, "cf-mitigated", "challenge", false},
    {"Cloudflare", {}, "server", "cloudflare", true},
    {"LinkedIn", {999}, nullptr, nullptr, false},
    {"AWS WAF", {}, "x-amzn-waf-action", "challenge|captcha", false},
    {"Akamai", {403}, "server", "AkamaiGHost", false},
    {"DataDome", {403}, "x-datadome", nullptr, false},
    {"DataDome", {403}, "x-dd-b", nullptr, false},
    {"Imperva", {403}, "x-iinfo", nullptr, false},
    {"Imperva", {403}, "x-cdn", "Imperva", false},
    {"Sucuri", {}, "x-sucuri-block", nullptr, false},
};
static_assert(std::size(kSignatures) <= 32, "one bit per signature in m_fieldsSeen");

// Cloudflare's challenge pages and their cookies and fields: "cf-chl-..." ids and headers,
// "_cf_chl_opt" and "__cf_chl_..." in the page's script and form.
constexpr QLatin1StringView kMarkers[] = {QLatin1StringView("cf-chl"), QLatin1StringView("cf_chl")};
constexpr qsizetype kMarkerLength = 6;

// How much of a body is looked at: a challenge page names its marker near the top.
constexpr qsizetype kBodyLooked = 16 * 1024;

// Looked for where a 'c' of any case starts one: a head's every line passes here.
bool HasMarker(QByteArrayView text) {
    for (qsizetype at = 0; at + kMarkerLength <= text.size(); ++at) {
        if ((text[at] | 0x20) == 'c' &&
            std::any_of(std::begin(kMarkers), std::end(kMarkers), [&](QLatin1StringView m) {
                return qstrnicmp(text.data() + at, m.data(), kMarkerLength) == 0;
            })) {
            return true;
        }
    }
    return false;
}

bool OneOf(QByteArrayView value, const char* values) {
    QByteArrayView rest(values);
    for (;;) {
        const qsizetype bar = rest.indexOf('|');
        if (value.compare(bar < 0 ? rest : rest.first(bar), Qt::CaseInsensitive) == 0) {
            return true;
        }
        if (bar < 0) {
            return false;
        }
        rest = rest.sliced(bar + 1);
    }
}

bool StatusFits(const Signature& s, int status) {
    if (s.statuses[0] == 0) {
        return status != 200;
    }
    return std::find(std::begin(s.statuses), std::end(s.statuses), status) != std::end(s.statuses);
}

}  // namespace

void BotWallWatch::feedHeader(QByteArrayView line) {
    if (line.size() >= 5 && line.first(5).compare("HTTP/", Qt::CaseInsensitive) == 0) {
        *this = BotWallWatch();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) {
        return;
    }
    m_marker = m_marker || HasMarker(line);
    const QByteArrayView name = line.first(colon).trimmed();
    const QByteArrayView value = line.sliced(colon + 1).trimmed();
    for (std::size_t i = 0; i < std::size(kSignatures); ++i) {
        const Signature& s = kSignatures[i];
        if (s.field && name.size() == static_cast<qsizetype>(std::strlen(s.field)) &&
            qstrnicmp(name.data(), s.field, name.size()) == 0 &&
            (!s.values || OneOf(value, s.values))) {
            m_fieldsSeen |= 1u << i;
        }
    }
}

bool BotWallWatch::matches(std::size_t row, int status) const {
    const Signature& s = kSignatures[row];
    return status != 200 && StatusFits(s, status) && (!s.field || (m_fieldsSeen >> row & 1u)) &&
           (!s.marker || m_marker);
}

bool BotWallWatch::wantsBody(int status) const {
    if (m_marker || m_bodyRead >= kBodyLooked || status == 200) {
        return false;
    }
    for (std::size_t i = 0; i < std::size(kSignatures); ++i) {
        const Signature& s = kSignatures[i];
        if (s.marker && StatusFits(s, status) && (!s.field || (m_fieldsSeen >> i & 1u))) {
            return true;
        }
    }
    return false;
}

void BotWallWatch::feedBody(QByteArrayView bytes) {
    if (m_marker || m_bodyRead >= kBodyLooked) {
        return;
    }
    bytes = bytes.first(std::min(bytes.size(), kBodyLooked - m_bodyRead));
    m_bodyRead += bytes.size();
    QByteArray text = m_tail + bytes.toByteArray();
    m_marker = HasMarker(text);
    m_tail = text.right(kMarkerLength - 1);
}

const char* BotWallWatch::wall(int status) const {
    for (std::size_t i = 0; i < std::size(kSignatures); ++i) {
        if (matches(i, status)) {
            return kSignatures[i].service;
        }
    }
    return nullptr;
}

QString BotWallText(const char* service) {
    return EnglishReason(reason_pattern::kBotWall).arg(QString::fromLatin1(service));
}

}  // namespace tarnwick
