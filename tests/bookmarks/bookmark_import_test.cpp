/*
 * Checks how a bookmark scan becomes new rows for the link list, and how the outcome is put into
 * words. Scan builds the scan by hand, so no bookmark file is parsed here, and NewBookmarkEntries
 * compares it with a list. BookmarkImportText takes bare counts: a zero count of left-out links
 * drops its clause, and a count of one takes the singular.
 */
#include "bookmark_import.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

BookmarkScan Scan(std::initializer_list<const char16_t*> urls, qsizetype skipped = 0) {
    BookmarkScan scan;
    for (const char16_t* url : urls) {
        scan.links.append(Bookmark{QString::fromUtf16(url), {}, {}});
    }
    scan.skipped = skipped;
    return scan;
}

TEST(BookmarkImport, AddsOnlyLinksNotYetListedEachOnceUntickedAndUnknown) {
    LinkList list;
    list.insertEntries(list.size(), {LinkEntry{u"https://Listed.example/"_qs, Good, 1, 0},
                                     LinkEntry{u"https://other.example/"_qs, Bad, 0, 0}});
    const BookmarkImport import =
        NewBookmarkEntries(list, Scan({u"https://listed.EXAMPLE/", u"https://new.example/a",
                                       u"https://new.example/b", u"https://NEW.example/a"},
                                      4));
    ASSERT_EQ(import.entries.size(), 2);
    EXPECT_EQ(import.entries[0].Url, u"https://new.example/a"_qs);
    EXPECT_EQ(import.entries[1].Url, u"https://new.example/b"_qs);
    for (const LinkEntry& e : import.entries) {
        EXPECT_EQ(e.Status, Unknown);
        EXPECT_EQ(e.Selected, 0);
    }
    // One is listed.EXAMPLE, which differs from the list's entry only in host case; the other is
    // NEW.example/a, a repeat within the scan itself.
    EXPECT_EQ(import.alreadyListed, 2);
    EXPECT_EQ(import.notWebLinks, 4);
}

TEST(BookmarkImport, SaysWhatWasAddedAndLeftOut) {
    struct Case {
        qsizetype added, listed, notWeb;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, 0, 0, u"  Added 0 links from b.html"},
        {1, 0, 1, u"  Added 1 link from b.html;  1 not a web link"},
        {12, 3, 2, u"  Added 12 links from b.html;  3 already in the list,  2 not web links"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BookmarkImportText(u"b.html"_qs, c.added, c.listed, c.notWeb),
                  QString::fromUtf16(c.text));
    }
}

}  // namespace
}  // namespace tarnwick
