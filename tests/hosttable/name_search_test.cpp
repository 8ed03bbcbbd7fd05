#include "hosttable/name_search.h"

#include "hosttable/host_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace korv;

namespace {

// A long list is searched in parts side by side; the first line that names
// the host is found wherever the parts fall, and a line that only holds the
// name's text is passed over.
TEST(FindLineByName, FindsTheFirstLineInALongList)
{
    HostLines lines;
    char line[64];
    for (int i = 0; i < 400'000; ++i) {
        std::snprintf(line, sizeof line, "0.0.0.0 host%06d.example", i);
        lines.push_back(line);
    }
    const auto named = [&](std::size_t at, const char* text) {
        HostLines changed = lines;
        changed.erase(at);
        changed.insert(at, text);
        return changed;
    };
    EXPECT_EQ(findLineByName(lines, "host000000.example"), 0u);
    EXPECT_EQ(findLineByName(lines, "host399999.example"), 399'999u);
    EXPECT_EQ(findLineByName(lines, "host.example"), std::nullopt);
    HostLines twice = named(350'000, "10.0.0.1 host000007.example");
    EXPECT_EQ(findLineByName(twice, "host000007.example"), 7u);
    twice = named(7, "#host000007.example gone");
    EXPECT_EQ(findLineByName(twice, "host000007.example"), std::nullopt);
    twice = named(99'999, "10.0.0.1 host300000.example");
    EXPECT_EQ(findLineByName(twice, "host300000.example"), 99'999u);
}

} // namespace
