/*
 * Checks both directions of the number format: NumberText turns an integer into text with a column
 * for the sign, and LeadingNumber takes the number from the start of a text. Each row of the table
 * runs twice, as UTF-16 and as bytes, so the two overloads must agree.
 */
#include "number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarnwick {
namespace {

TEST(NumberText, WritesOneBlankBeforeNonNegativeAndMinusBeforeNegative) {
    EXPECT_EQ(NumberText(5), QStringLiteral(" 5"));
    EXPECT_EQ(NumberText(0), QStringLiteral(" 0"));
    EXPECT_EQ(NumberText(-3), QStringLiteral("-3"));
    EXPECT_EQ(NumberText(5000), QStringLiteral(" 5000"));
    EXPECT_EQ(NumberText(1234567), QStringLiteral(" 1234567"));  // no grouping
}

struct LeadingNumberCase {
    const char16_t* text;
    std::int32_t expected;
};

class LeadingNumberTest : public ::testing::TestWithParam<LeadingNumberCase> {};

TEST_P(LeadingNumberTest, ReadsTheLeadingDecimalNumber) {
    const LeadingNumberCase& c = GetParam();
    const QStringView text(c.text);
    EXPECT_EQ(LeadingNumber(text), c.expected) << text.toString().toStdString();
    // The rows are plain ASCII, so toLatin1() keeps each character. A row with characters beyond
    // Latin-1 would compare a different text here.
    EXPECT_EQ(LeadingNumber(QByteArrayView(text.toLatin1())), c.expected)
        << "as bytes: " << text.toString().toStdString();
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Halves round away from zero: 2.5 gives 3, -2.5 gives -3, and -0.4 gives 0. Results outside 32
// bits stop at the nearest end, so 2147483647.5 gives kMax instead of wrapping. In "- 5" the blank
// parts the sign from the digit, which leaves no number and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, LeadingNumberTest,
    ::testing::Values(
        LeadingNumberCase{u"5", 5}, LeadingNumberCase{u"   300", 300}, LeadingNumberCase{u" 1 ", 1},
        LeadingNumberCase{u"12abc", 12}, LeadingNumberCase{u" 2.6", 3},
        LeadingNumberCase{u"2.4", 2}, LeadingNumberCase{u"2.5", 3}, LeadingNumberCase{u"-2.5", -3},
        LeadingNumberCase{u"-1", -1}, LeadingNumberCase{u"+7", 7}, LeadingNumberCase{u"-0.4", 0},
        LeadingNumberCase{u"5.", 5}, LeadingNumberCase{u".5", 1}, LeadingNumberCase{u"x", 0},
        LeadingNumberCase{u"", 0}, LeadingNumberCase{u"   ", 0}, LeadingNumberCase{u"-", 0},
        LeadingNumberCase{u"- 5", 0}, LeadingNumberCase{u"\t5", 0},  // only blanks are skipped
        LeadingNumberCase{u"2147483647", kMax}, LeadingNumberCase{u"-2147483648", kMin},
        LeadingNumberCase{u"2147483647.5", kMax}, LeadingNumberCase{u"2147483648", kMax},
        LeadingNumberCase{u"99999999999999999999999999999", kMax},
        LeadingNumberCase{u"-99999999999999999999999999999", kMin}));

}  // namespace
}  // namespace tarnwick
