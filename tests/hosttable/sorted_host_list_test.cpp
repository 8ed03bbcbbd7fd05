#include "hosttable/sorted_host_list.h"

#include <gtest/gtest.h>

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
