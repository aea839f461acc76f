#include "web_url.h"

#include <QString>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(IsWebUrl, TakesHttpAndHttpsInAnyCaseAndNothingElse) {
    struct Case {
        const char* url;
        bool web;
    };
    // The false rows are near misses: a missing slash, a letter too many or too few, a blank in
    // front, or the scheme further along in the text.
    const Case cases[] = {
        {"http://example.com/", true},
        {"https://example.com/a?b#c", true},
        {"HTTP://EXAMPLE.COM", true},
        {"hTTpS://x", true},
        {"http://", true},  // the scheme alone; the caller judges what follows
        {"https://[::1]:8080/", true},
        {"ftp://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http:/example.com", false},
        {"http:example.com", false},
        {"httpx://example.com", false},
        {"htt://example.com", false},
        {" http://example.com", false},
        {"example.com/http://", false},
        {"://example.com", false},
        {"example.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(IsWebUrl(QString::fromUtf8(c.url)), c.web);
    }
    EXPECT_TRUE(IsWebScheme(u"HTTPS"));
    EXPECT_FALSE(IsWebScheme(u"ftp"));
    EXPECT_FALSE(IsWebScheme(u""));
}

}  // namespace
}  // namespace tarnwick
