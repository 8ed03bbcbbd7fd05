/*
 * Checks ParseString, which splits a text at each occurrence of a delimiter into string views in a
 * caller's vector, leaving slot 0 empty and putting the pieces from slot 1 on, and returns their
 * count as a 16-bit integer. A table of cases covers runs of delimiters, delimiters at either end,
 * multi-character and overlapping delimiters, and embedded null bytes. Further tests cover the
 * count's overflow limit and the refusal of an empty delimiter. Random short texts are compared
 * with a reference split that searches the text wrapped in delimiters.
 */
#include "hosttable/parse_string.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

using korv::ParseString;

namespace {

struct SplitCase {
    std::string src;
    std::string delimiter;
    // Expected pieces only; slot 0 is checked separately.
    std::vector<std::string> pieces; // from SubStrs(1) on
};

// Lets gtest name a failing case by its source text.
void PrintTo(const SplitCase& c, std::ostream* out) { *out << '"' << c.src << '"'; }

class ParseStringCases : public testing::TestWithParam<SplitCase> {};

TEST_P(ParseStringCases, GivesEveryPieceBetweenDelimiters)
{
    const SplitCase& c = GetParam();
    // Prefilled with ten stale entries, so the test shows ParseString replaces the vector's
    // contents rather than appending to them.
    std::vector<std::string_view> subs(10, "stale");
    const auto count = ParseString(subs, c.src, c.delimiter);
    EXPECT_EQ(count, static_cast<std::int16_t>(c.pieces.size()));
    // One more than the pieces, for the empty slot 0.
    ASSERT_EQ(subs.size(), c.pieces.size() + 1);
    EXPECT_EQ(subs[0], "");
    EXPECT_EQ(std::vector<std::string>(subs.begin() + 1, subs.end()), c.pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseStringCases,
    testing::Values(
        SplitCase{"192.0.2.7 alpha", " ", {"192.0.2.7", "alpha"}},
        SplitCase{"127.0.0.1 localhost", " ", {"127.0.0.1", "localhost"}},
        SplitCase{"", " ", {""}},
        SplitCase{"alpha", " ", {"alpha"}},
        SplitCase{"a  b", " ", {"a", "", "b"}},
        SplitCase{" a", " ", {"", "a"}},
        SplitCase{"a ", " ", {"a", ""}},
        SplitCase{" ", " ", {"", ""}},
        SplitCase{"192.0.2.7\talpha", " ", {"192.0.2.7\talpha"}},
        SplitCase{"127.0.0.1       localhost", " ", {"127.0.0.1", "", "", "", "", "", "", "localhost"}},
        SplitCase{"192.0.2.7 alpha beta", " ", {"192.0.2.7", "alpha", "beta"}},
        SplitCase{"# Korvalind IP Database. DO NOT MODIFY!", " ",
                  {"#", "Korvalind", "IP", "Database.", "DO", "NOT", "MODIFY!"}},
        SplitCase{"x, y", ", ", {"x", "y"}},
        SplitCase{"x,y", ", ", {"x,y"}},
        SplitCase{"a", "aa", {""}},
        SplitCase{"xa", "aa", {"x"}},
        SplitCase{"aaa", "aa", {"", ""}},
        SplitCase{"bbbaabb", "ba", {"bb", "abb"}},
        SplitCase{"b-a-", "-a-", {"b", ""}},
        SplitCase{std::string("a\0b c", 5), " ", {std::string("a\0b", 3), "c"}}));

// 32766 spaces give 32767 pieces, the largest count an int16 holds; 32767 spaces would give 32768.
TEST(ParseString, OverflowsPast32767PiecesKeepingThoseFound)
{
    std::vector<std::string_view> subs;
    const std::string fits(32766, ' ');
    const std::string overflows(32767, ' ');
    EXPECT_EQ(ParseString(subs, fits, " "), 32767);
    EXPECT_THROW(ParseString(subs, overflows, " "), std::overflow_error);
    // Slot 0 plus the 32767 pieces found before the throw stay in the vector.
    EXPECT_EQ(subs.size(), 32768u);
}

// The split as first written: search the text wrapped in delimiters, each
// search starting right behind the delimiter found before.
std::vector<std::string> wrappedSplit(const std::string& src, const std::string& delimiter)
{
    // Wrapping makes the first and last pieces end at a delimiter like the rest.
    const std::string s = delimiter + src + delimiter;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (auto p = s.find(delimiter, delimiter.size()); p != std::string::npos;
         p = start + delimiter.size() <= s.size() ? s.find(delimiter, start + delimiter.size()) : std::string::npos) {
        pieces.push_back(s.substr(start + delimiter.size(), p - start - delimiter.size()));
        start = p;
    }
    return pieces;
}

TEST(ParseString, AgreesWithTheWrappedSearchOnShortTexts)
{
    // A fixed seed makes any failure repeat.
    std::mt19937 random(11);
    auto text = [&](std::size_t most) {
        // Lengths run from 0 to most, using only the letters a and b so the delimiters match
        // often.
        std::string t(random() % (most + 1), 'a');
        for (char& c : t)
            c = "ab"[random() % 2];
        return t;
    };
    for (int i = 0; i < 5000; ++i) {
        const std::string src = text(8);
        std::string delimiter = text(3);
        // An empty delimiter is refused (see RefusesAnEmptyDelimiter), so it is swapped for "a".
        if (delimiter.empty())
            delimiter = "a";
        std::vector<std::string_view> subs;
        const auto count = ParseString(subs, src, delimiter);
        const auto expected = wrappedSplit(src, delimiter);
        // Slot 0 is skipped; the reference has no empty head.
        ASSERT_EQ(std::vector<std::string>(subs.begin() + 1, subs.end()), expected) << src << " / " << delimiter;
        ASSERT_EQ(count, static_cast<std::int16_t>(expected.size()));
    }
}

TEST(ParseString, RefusesAnEmptyDelimiter)
{
    std::vector<std::string_view> subs;
    EXPECT_THROW(ParseString(subs, "a b", ""), std::invalid_argument);
}

} // namespace
