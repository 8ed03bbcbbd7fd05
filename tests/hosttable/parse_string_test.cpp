#include "hosttable/parse_string.h"

#include <gtest/gtest.h>

#include <stdexcept>

using korv::ParseString;

namespace {

struct SplitCase {
    std::string src;
    std::string delimiter;
    std::vector<std::string> pieces; // from SubStrs(1) on
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << '"' << c.src << '"'; }

class ParseStringCases : public testing::TestWithParam<SplitCase> {};

TEST_P(ParseStringCases, GivesEveryPieceBetweenDelimiters)
{
    const SplitCase& c = GetParam();
    std::vector<std::string> subs(10, "stale");
    const auto count = ParseString(subs, c.src, c.delimiter);
    EXPECT_EQ(count, static_cast<std::int16_t>(c.pieces.size()));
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
        SplitCase{std::string("a\0b c", 5), " ", {std::string("a\0b", 3), "c"}}));

TEST(ParseString, OverflowsPast32767PiecesKeepingThoseFound)
{
    std::vector<std::string> subs;
    EXPECT_EQ(ParseString(subs, std::string(32766, ' '), " "), 32767);
    EXPECT_THROW(ParseString(subs, std::string(32767, ' '), " "), std::overflow_error);
    EXPECT_EQ(subs.size(), 32768u);
}

TEST(ParseString, RefusesAnEmptyDelimiter)
{
    std::vector<std::string> subs;
    EXPECT_THROW(ParseString(subs, "a b", ""), std::invalid_argument);
}

} // namespace
