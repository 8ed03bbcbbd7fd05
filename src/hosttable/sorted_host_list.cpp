#include "hosttable/sorted_host_list.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace korv {

namespace {

int fixedLineRank(const std::string& line)
{
    for (int i = 0; i < 3; ++i)
        if (line == kFixedFirstLines[i])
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

// Every byte's place in that order as one byte, so that comparing two mapped
// texts byte by byte compares the texts.
const std::array<unsigned char, 256>& bytePlaces()
{
    static const std::array<unsigned char, 256> places = [] {
        std::array<int, 256> bytes;
        std::iota(bytes.begin(), bytes.end(), 0);
        std::sort(bytes.begin(), bytes.end(),
                  [](int a, int b) { return characterKey(static_cast<unsigned char>(a))
                                          < characterKey(static_cast<unsigned char>(b)); });
        std::array<unsigned char, 256> result{};
        int place = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0 && characterKey(static_cast<unsigned char>(bytes[i]))
                             != characterKey(static_cast<unsigned char>(bytes[i - 1])))
                ++place;
            result[static_cast<std::size_t>(bytes[i])] = static_cast<unsigned char>(place);
        }
        return result;
    }();
    return places;
}

// The line as a text whose plain byte order is the list's order.
std::string sortKey(const std::string& line)
{
    const auto& places = bytePlaces();
    std::string key;
    key.reserve(line.size() + 1);
    key += static_cast<char>(fixedLineRank(line));
    for (char c : line)
        key += static_cast<char>(places[static_cast<unsigned char>(c)]);
    return key;
}

} // namespace

bool hostLineLess(const std::string& a, const std::string& b)
{
    const int rankA = fixedLineRank(a);
    const int rankB = fixedLineRank(b);
    if (rankA != rankB)
        return rankA < rankB;
    const auto& places = bytePlaces();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
        return places[static_cast<unsigned char>(x)] < places[static_cast<unsigned char>(y)];
    });
}

void SortedHostList::assign(HostLines lines)
{
    // Sort once by precomputed keys, the file's order breaking ties: a large
    // file would spend most of its time comparing line by line otherwise.
    std::vector<std::pair<std::string, std::size_t>> keyed;
    keyed.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        keyed.emplace_back(sortKey(lines[i]), i);
    std::sort(keyed.begin(), keyed.end());
    lines_.clear();
    lines_.reserve(keyed.size());
    for (const auto& entry : keyed)
        lines_.push_back(std::move(lines[entry.second]));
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
