#include "hosttable/sorted_host_list.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace korv {

namespace {

// Compared by length first: most lines are no fixed first line, and sorting
// asks this of every line many times.
constexpr std::string_view kFixed[3] = {kFixedFirstLines[0], kFixedFirstLines[1], kFixedFirstLines[2]};

int fixedLineRank(const std::string& line)
{
    for (int i = 0; i < 3; ++i)
        if (std::string_view(line) == kFixed[i])
            return i;
    return 3;
}

// Symbols, digits, letters, then bytes outside ASCII; within a class by the
// lower-case byte.
int characterKey(unsigned char c)
{
    int group;
    if (c >= 128)
        group = 3;
    else if (c >= '0' && c <= '9')
        group = 1;
    else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        group = 2;
    else
        group = 0;
    if (c >= 'A' && c <= 'Z')
        c = static_cast<unsigned char>(c - 'A' + 'a');
    return group * 256 + c;
}

} // namespace

bool hostLineLess(const std::string& a, const std::string& b)
{
    const int rankA = fixedLineRank(a);
    const int rankB = fixedLineRank(b);
    if (rankA != rankB)
        return rankA < rankB;
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return characterKey(static_cast<unsigned char>(x))
                 < characterKey(static_cast<unsigned char>(y));
        });
}

void SortedHostList::assign(HostLines lines)
{
    lines_ = std::move(lines);
    std::stable_sort(lines_.begin(), lines_.end(), hostLineLess);
}

void SortedHostList::add(std::string line)
{
    const auto place = std::upper_bound(lines_.begin(), lines_.end(), line, hostLineLess);
    lines_.insert(place, std::move(line));
}

void SortedHostList::removeAt(std::size_t index)
{
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace korv
