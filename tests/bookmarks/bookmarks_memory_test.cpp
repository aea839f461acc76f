// The reader's memory on a file built to defeat it: its peak is measured, so each test runs
// in a process of its own and none of them shares a binary with quicker tests.
#include "bookmarks_file.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// The process's peak resident memory so far, in bytes.
qint64 PeakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64{usage.ru_maxrss} * 1024;
}

// A ladder: every folder holds one link and the next folder, `depth` levels down.
QByteArray Ladder(int depth) {
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    for (int i = 0; i < depth; ++i) {
        html += "<DT><H3>f" + QByteArray::number(i) + "</H3>\n<DL><p>\n<DT><A HREF=\"https://h" +
                QByteArray::number(i) + ".example/\">" + QByteArray::number(i) + "</A>\n";
    }
    for (int i = 0; i < depth; ++i) {
        html += "</DL><p>\n";
    }
    return html;
}

TEST(BookmarksMemory, ANestedLadderTakesMemoryInStepWithTheFile) {
    // Each link copying its whole folder path needs over a gigabyte here.
    constexpr int kDepth = 10000;
    const QByteArray html = Ladder(kDepth);
    const qint64 before = PeakMemory();
    const BookmarkScan scan = ReadBookmarks(html);
    const qint64 grown = PeakMemory() - before;

    ASSERT_EQ(scan.links.size(), kDepth);
    EXPECT_EQ(scan.folders.size(), kDepth);  // one per folder, however many links sit under it
    const QStringList deepest = scan.folderPath(scan.links.last());
    ASSERT_EQ(deepest.size(), kDepth);
    EXPECT_EQ(deepest.first(), u"f0"_qs);
    EXPECT_EQ(deepest.last(), u"f9999"_qs);
    EXPECT_EQ(scan.folderPath(scan.links[1]), (QStringList{u"f0"_qs, u"f1"_qs}));
    EXPECT_LT(grown, qint64{100} << 20) << "the file is " << html.size() << " bytes";
}

}  // namespace
}  // namespace tarnwick
