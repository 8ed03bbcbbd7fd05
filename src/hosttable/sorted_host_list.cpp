#include "hosttable/sorted_host_list.h"

#include "hosttable/parallel_parts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>

namespace korv {

namespace {

constexpr std::string_view kFixed[3] = {kFixedFirstLines[0], kFixedFirstLines[1], kFixedFirstLines[2]};

int fixedLineRank(std::string_view line)
{
    for (int i = 0; i < 3; ++i)
        if (line == kFixed[i])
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

// Every byte's place in that order as one byte, so that comparing the places
// of two texts byte by byte compares the texts.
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

// Where two texts first differ, from `from` on; the common length when they
// do not. Equal bytes are passed over a word at a time: neighbouring lines of
// a sorted file share long heads.
std::size_t firstDifference(std::string_view a, std::string_view b, std::size_t from)
{
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = from;
    for (; i + 8 <= common; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) {
            const std::uint64_t diff = x ^ y;
            return i + static_cast<std::size_t>(std::endian::native == std::endian::little ? std::countr_zero(diff)
                                                                                           : std::countl_zero(diff))
                           / 8;
        }
    }
    while (i < common && a[i] == b[i])
        ++i;
    return i;
}

// Compares the places of two texts from `from` on: below, equal or above 0.
int comparePlaces(std::string_view a, std::string_view b, std::size_t from = 0)
{
    const auto& places = bytePlaces();
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = firstDifference(a, b, from); i < common; i = firstDifference(a, b, i + 1)) {
        const int x = places[static_cast<unsigned char>(a[i])];
        const int y = places[static_cast<unsigned char>(b[i])];
        if (x != y)
            return x - y;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Eight places from `from` on as one number, for the first comparisons of a
// sort; a text that ends early counts as lowest.
std::uint64_t placesAt(std::string_view line, std::size_t from)
{
    const auto& places = bytePlaces();
    std::uint64_t key = 0;
    for (std::size_t k = from; k < from + 8; ++k)
        key = (key << 8) | (k < line.size() ? places[static_cast<unsigned char>(line[k])] : 0);
    return key;
}

} // namespace

bool hostLineLess(std::string_view a, std::string_view b)
{
    const int rankA = fixedLineRank(a);
    const int rankB = fixedLineRank(b);
    if (rankA != rankB)
        return rankA < rankB;
    return comparePlaces(a, b) < 0;
}

namespace {

bool inHostLineOrder(std::span<const std::string_view> lines)
{
    std::array<bool, kMostParallelParts> partInOrder;
    partInOrder.fill(true);
    const std::size_t parts = inParallelParts(lines.size(), kLeastLinesPerPart, kMostParallelParts, [&](std::size_t part, std::size_t first, std::size_t last) {
        for (std::size_t i = std::max<std::size_t>(first, 1); i < last; ++i) {
            if (hostLineLess(lines[i], lines[i - 1])) {
                partInOrder[part] = false;
                return;
            }
        }
    });
    return std::all_of(partInOrder.begin(), partInOrder.begin() + static_cast<std::ptrdiff_t>(parts),
                       [](bool inOrder) { return inOrder; });
}

// The lines [first, last) in order, by keys: the first 24 places of each
// line settle most comparisons without touching the lines (a blocklist's
// lines share their first eight, and many of its names their first words).
LineOrder keyedOrder(std::span<const std::string_view> lines, std::uint32_t first, std::uint32_t last)
{
    constexpr std::size_t kKeyed = 24;
    struct Keyed {
        std::uint64_t places[kKeyed / 8];
        std::uint32_t line;
        std::uint32_t rank;
    };
    LargeVector<Keyed> keyed;
    keyed.reserve(last - first);
    for (std::uint32_t i = first; i < last; ++i)
        keyed.push_back({{placesAt(lines[i], 0), placesAt(lines[i], 8), placesAt(lines[i], 16)},
                         i,
                         static_cast<std::uint32_t>(fixedLineRank(lines[i]))});
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& x, const Keyed& y) {
        if (x.rank != y.rank)
            return x.rank < y.rank;
        for (std::size_t k = 0; k < kKeyed / 8; ++k)
            if (x.places[k] != y.places[k])
                return x.places[k] < y.places[k];
        const std::string_view a = lines[x.line];
        const std::string_view b = lines[y.line];
        const int c = comparePlaces(a, b, std::min({kKeyed, a.size(), b.size()}));
        return c != 0 ? c < 0 : x.line < y.line;
    });
    LineOrder order;
    order.reserve(keyed.size());
    for (const Keyed& entry : keyed)
        order.push_back(entry.line);
    return order;
}

// The positions of the lines in order, equal lines in the order given: line
// order[i] belongs at place i.
LineOrder hostLineOrder(std::span<const std::string_view> lines)
{
    // Lists nearly in order are common: a file in order but for a few
    // comments at its head, whose names View Sites lists. The longest run in
    // order at either end, when it holds half the list or more, stays as it
    // is; only the rest is sorted, then the two are merged, equal lines
    // keeping their order.
    const auto n = static_cast<std::uint32_t>(lines.size());
    std::uint32_t prefixEnd = n == 0 ? 0 : 1;
    while (prefixEnd < n && !hostLineLess(lines[prefixEnd], lines[prefixEnd - 1]))
        ++prefixEnd;
    std::uint32_t suffixBegin = n == 0 ? 0 : n - 1;
    while (suffixBegin > 0 && !hostLineLess(lines[suffixBegin], lines[suffixBegin - 1]))
        --suffixBegin;

    const bool keepPrefix = prefixEnd >= n - suffixBegin;
    const std::uint32_t runFirst = keepPrefix ? 0 : suffixBegin;
    const std::uint32_t runLast = keepPrefix ? prefixEnd : n;
    // A short run is not worth a merge that walks the whole rest.
    if (runLast - runFirst < n / 2)
        return keyedOrder(lines, 0, n);
    const LineOrder rest = keepPrefix ? keyedOrder(lines, prefixEnd, n) : keyedOrder(lines, 0, suffixBegin);

    LineOrder order;
    order.reserve(n);
    std::uint32_t run = runFirst;
    auto next = rest.begin();
    while (run < runLast || next != rest.end()) {
        bool takeRun;
        if (run == runLast || next == rest.end())
            takeRun = run < runLast;
        else if (keepPrefix) // the run's lines come first among equals
            takeRun = !hostLineLess(lines[*next], lines[run]);
        else // the rest's lines come first among equals
            takeRun = hostLineLess(lines[run], lines[*next]);
        order.push_back(takeRun ? run++ : *next++);
    }
    return order;
}

} // namespace

void sortHostLines(HostLines& lines)
{
    if (!inHostLineOrder(lines))
        lines.reorder(hostLineOrder(lines));
}

void SortedHostList::assign(HostLines lines)
{
    sortHostLines(lines);
    lines_ = std::move(lines);
}

void SortedHostList::add(std::string_view line)
{
    lines_.insert(placeOf(line), line);
}

std::size_t SortedHostList::placeOf(std::string_view line) const
{
    return static_cast<std::size_t>(std::upper_bound(lines_.begin(), lines_.end(), line, hostLineLess) - lines_.begin());
}

void SortedHostList::merge(HostLines more)
{
    sortHostLines(more);
    HostLines merged;
    merged.reserve(lines_.size() + more.size());
    std::size_t i = 0, j = 0;
    while (i < lines_.size() || j < more.size()) {
        // A line already held goes ahead of an equal one that comes.
        const std::size_t heldFrom = i;
        while (i < lines_.size() && (j == more.size() || !hostLineLess(more[j], lines_[i])))
            ++i;
        merged.append(lines_, heldFrom, i);
        const std::size_t comingFrom = j;
        while (j < more.size() && (i == lines_.size() || hostLineLess(more[j], lines_[i])))
            ++j;
        merged.append(more, comingFrom, j);
    }
    lines_ = std::move(merged);
}

} // namespace korv
