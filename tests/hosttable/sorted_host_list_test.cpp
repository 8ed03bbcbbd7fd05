#include "hosttable/sorted_host_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace korv;

namespace {

const std::string kHead1 = kFixedFirstLines[0];
const std::string kHead2 = kFixedFirstLines[1];
const std::string kLocal = kFixedFirstLines[2];

TEST(SortedHostList, SeededWithFixedLinesKeepsThemAheadOfEntries)
{
    SortedHostList list;
    for (const char* line : kFixedFirstLines)
        list.add(line);
    list.add("192.0.2.7 alpha");
    list.add("10.0.0.2 beta");
    EXPECT_EQ(list.lines(), (HostLines{kHead1, kHead2, kLocal, "10.0.0.2 beta", "192.0.2.7 alpha"}));
}

TEST(SortedHostList, FillFromAFileInAnyOrder)
{
    SortedHostList list;
    list.assign({"10.0.0.2 beta", kLocal, "# note", kHead2, kHead1});
    EXPECT_EQ(list.lines(), (HostLines{kHead1, kHead2, kLocal, "# note", "10.0.0.2 beta"}));
}

TEST(SortedHostList, OrdersLikeTheListBoxWhateverTheLocale)
{
    SortedHostList list;
    list.assign({"alpha", "2.2.2.2 b", "192.168.0.1 a", "", "127.0.0.1 x", "10.0.0.1 y", "#c", " lead",
                 "Zed", "\xe9t\xe9", "_under", "192.168.0.1 A2", "10.0.0.1 Y"});
    EXPECT_EQ(list.lines(),
              (HostLines{"", " lead", "#c", "_under", "10.0.0.1 y", "10.0.0.1 Y", "127.0.0.1 x",
                         "192.168.0.1 a", "192.168.0.1 A2", "2.2.2.2 b", "alpha", "Zed", "\xe9t\xe9"}));
}

TEST(SortedHostList, AddGoesBehindEqualLinesAndRemoveTakesOne)
{
    SortedHostList list;
    list.assign({"10.0.0.1 Same", "10.0.0.3 c"});
    list.add("10.0.0.1 same");
    list.add("10.0.0.2 b");
    EXPECT_EQ(list.lines(), (HostLines{"10.0.0.1 Same", "10.0.0.1 same", "10.0.0.2 b", "10.0.0.3 c"}));
    list.removeAt(1);
    EXPECT_EQ(list.lines(), (HostLines{"10.0.0.1 Same", "10.0.0.2 b", "10.0.0.3 c"}));
}

} // namespace

namespace {

// The list-box order written out plainly, a character at a time: what the
// fast fill and the keyed sort must agree with.
int referenceKey(unsigned char c)
{
    const int group = c >= 128 ? 3 : std::isdigit(c) ? 1 : std::isalpha(c) ? 2 : 0;
    return group * 256 + std::tolower(c);
}

bool referenceLess(std::string_view a, std::string_view b)
{
    const auto rank = [](std::string_view line) {
        for (int i = 0; i < 3; ++i)
            if (line == kFixedFirstLines[i])
                return i;
        return 3;
    };
    if (rank(a) != rank(b))
        return rank(a) < rank(b);
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return referenceKey(static_cast<unsigned char>(x)) < referenceKey(static_cast<unsigned char>(y));
    });
}

std::vector<std::string> referenceSorted(std::vector<std::string> lines)
{
    std::stable_sort(lines.begin(), lines.end(), referenceLess);
    return lines;
}

HostLines asHostLines(const std::vector<std::string>& lines) { return HostLines(lines.begin(), lines.end()); }

// Random lines of every kind of byte, and lines shaped like a blocklist's
// (one address, names sharing long heads, letter case varied), with
// duplicates and the fixed first lines among them.
std::vector<std::string> randomLines(std::mt19937& random, bool blocklist, std::size_t count)
{
    const std::string alphabet = std::string("aAbBzZ09.-_ #\t:\x7f\x80\xe9\xff") + std::string(1, '\0');
    const char* heads[] = {"ads", "adserver", "tracking", "trackingpixel", "Ads"};
    std::vector<std::string> lines;
    while (lines.size() < count) {
        const unsigned pick = random() % 20;
        if (pick == 0) {
            lines.emplace_back(kFixedFirstLines[random() % 3]);
        } else if (pick == 1 && !lines.empty()) {
            std::string twin = lines[random() % lines.size()];
            for (char& c : twin)
                if (random() % 2)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            lines.push_back(twin);
        } else {
            std::string line = blocklist ? std::string("0.0.0.0 ") + heads[random() % 5] : std::string();
            for (unsigned n = random() % (blocklist ? 14 : 30); n > 0; --n)
                line += alphabet[random() % alphabet.size()];
            lines.push_back(line);
        }
    }
    return lines;
}

// A long list's order is checked in parts side by side: one pair out of
// order is found wherever it lies, at the edge of a part too.
TEST(SortedHostList, SortsALongListOutOfOrderInOnePlace)
{
    std::vector<std::string> sorted;
    char line[64];
    for (int i = 0; i < 400'000; ++i) {
        std::snprintf(line, sizeof line, "0.0.0.0 host%06d.example", i);
        sorted.emplace_back(line);
    }
    const HostLines expected = asHostLines(sorted);
    for (const std::size_t at : {1, 99'999, 100'000, 100'001, 250'000, 399'999}) {
        std::vector<std::string> swapped = sorted;
        std::swap(swapped[at - 1], swapped[at]);
        SortedHostList list;
        list.assign(asHostLines(swapped));
        ASSERT_EQ(list.lines(), expected) << "swapped at " << at;
    }
}

TEST(SortedHostList, AgreesWithTheOrderWrittenOutPlainly)
{
    std::mt19937 random(20261216);
    for (int round = 0; round < 60; ++round) {
        const bool blocklist = round % 2 == 0;
        const std::vector<std::string> lines = randomLines(random, blocklist, 1 + random() % 400);
        const std::vector<std::string> expected = referenceSorted(lines);

        SortedHostList filled; // the keyed sort
        filled.assign(asHostLines(lines));
        ASSERT_EQ(filled.lines(), asHostLines(expected)) << "round " << round;

        SortedHostList again; // lines in order already: kept as they are
        again.assign(asHostLines(expected));
        ASSERT_EQ(again.lines(), asHostLines(expected)) << "round " << round;

        // In order but for a few lines at the head or the tail (comments
        // above a sorted file): the run in order is kept and merged.
        // Some strays are another line in other letter case: equal to it in
        // this order, so which comes first shows that equal lines keep theirs.
        std::vector<std::string> nearly = expected;
        std::vector<std::string> strays = randomLines(random, blocklist, 1 + random() % 4);
        for (std::string& stray : strays)
            if (random() % 2) {
                stray = expected[random() % expected.size()];
                for (char& c : stray)
                    c = static_cast<char>(random() % 2 ? std::toupper(static_cast<unsigned char>(c))
                                                       : std::tolower(static_cast<unsigned char>(c)));
            }
        nearly.insert(round % 4 < 2 ? nearly.begin() : nearly.end(), strays.begin(), strays.end());
        SortedHostList merged;
        merged.assign(asHostLines(nearly));
        ASSERT_EQ(merged.lines(), asHostLines(referenceSorted(nearly))) << "round " << round;

        // One at a time, and the second half merged in one go.
        SortedHostList added;
        for (std::size_t i = 0; i < lines.size() / 2; ++i)
            added.add(lines[i]);
        added.merge(HostLines(lines.begin() + static_cast<std::ptrdiff_t>(lines.size() / 2), lines.end()));
        ASSERT_EQ(added.lines(), asHostLines(expected)) << "round " << round;

        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            ASSERT_EQ(hostLineLess(lines[i], lines[i + 1]), referenceLess(lines[i], lines[i + 1]))
                << "round " << round << ": " << lines[i] << " | " << lines[i + 1];
    }
}

} // namespace
