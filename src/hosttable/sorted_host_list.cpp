#include "hosttable/sorted_host_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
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

// Appends the line's sort key to `keys`: a text whose plain byte order is the
// list's order.
void appendSortKey(const std::string& line, std::string& keys)
{
    const auto& places = bytePlaces();
    keys += static_cast<char>(fixedLineRank(line));
    for (char c : line)
        keys += static_cast<char>(places[static_cast<unsigned char>(c)]);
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
    // Sort once by precomputed keys held in one buffer, the file's order
    // breaking ties: a large file would otherwise spend its time comparing
    // line by line and allocating. The first eight key bytes, as a number,
    // settle most comparisons without touching the buffer.
    struct Keyed {
        std::uint64_t head;
        std::size_t offset;
        std::size_t length;
        std::size_t line;
    };
    std::size_t total = 0;
    for (const auto& line : lines)
        total += line.size() + 1;
    std::string keys;
    keys.reserve(total);
    std::vector<Keyed> order;
    order.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t offset = keys.size();
        appendSortKey(lines[i], keys);
        std::uint64_t head = 0;
        for (std::size_t k = 0; k < 8; ++k)
            head = (head << 8) | (offset + k < keys.size() ? static_cast<unsigned char>(keys[offset + k]) : 0);
        order.push_back({head, offset, keys.size() - offset, i});
    }
    const std::string_view all(keys);
    std::sort(order.begin(), order.end(), [&](const Keyed& x, const Keyed& y) {
        if (x.head != y.head)
            return x.head < y.head;
        const int c = all.substr(x.offset, x.length).compare(all.substr(y.offset, y.length));
        return c != 0 ? c < 0 : x.line < y.line;
    });
    lines_.clear();
    lines_.reserve(order.size());
    for (const Keyed& entry : order)
        lines_.push_back(std::move(lines[entry.line]));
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
