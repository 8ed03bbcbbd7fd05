#include "hosttable/host_lines.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace korv {

namespace {

// The first CR or LF from `from` on, or `end`; eight bytes at a time.
const char* lineEnd(const char* from, const char* end)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    for (; end - from >= 8; from += 8) {
        std::uint64_t word;
        std::memcpy(&word, from, 8);
        const std::uint64_t cr = word ^ (kOnes * '\r');
        const std::uint64_t lf = word ^ (kOnes * '\n');
        // A high bit for each byte that was zero after the xor; the lowest
        // one set is exact (later ones may be false).
        const std::uint64_t found = ((cr - kOnes) & ~cr & kHighs) | ((lf - kOnes) & ~lf & kHighs);
        if (found != 0)
            return from + (std::endian::native == std::endian::little ? std::countr_zero(found)
                                                                      : std::countl_zero(found)) / 8;
    }
    while (from < end && *from != '\r' && *from != '\n')
        ++from;
    return from;
}

// How many LFs the bytes hold, counted eight bytes at a time.
std::size_t countLineFeeds(const char* from, const char* end)
{
    constexpr std::uint64_t kLows = 0x7f7f7f7f7f7f7f7f;
    std::size_t count = 0;
    for (; end - from >= 8; from += 8) {
        std::uint64_t word;
        std::memcpy(&word, from, 8);
        const std::uint64_t x = word ^ (0x0101010101010101 * '\n');
        // A one in exactly the bytes that are zero; the multiplication adds
        // them up in the top byte.
        const std::uint64_t zeros = ~(((x & kLows) + kLows) | x | kLows) >> 7;
        count += static_cast<std::size_t>((zeros * 0x0101010101010101) >> 56);
    }
    return count + static_cast<std::size_t>(std::count(from, end, '\n'));
}

} // namespace

HostLines::HostLines(std::initializer_list<std::string_view> lines)
{
    lines_.reserve(lines.size());
    for (std::string_view line : lines)
        push_back(line);
}

void HostLines::push_back(std::string_view line)
{
    lines_.push_back(keep(line));
}

void HostLines::insert(std::size_t at, std::string_view line)
{
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), keep(line));
}

void HostLines::erase(std::size_t at)
{
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
}

void HostLines::append(const HostLines& from, std::size_t first, std::size_t last)
{
    shareTextOf(from);
    lines_.insert(lines_.end(), from.lines_.begin() + static_cast<std::ptrdiff_t>(first),
                  from.lines_.begin() + static_cast<std::ptrdiff_t>(last));
}


void HostLines::appendText(ByteBlock bytes, std::size_t length)
{
    if (length == 0)
        return;
    const auto text = std::make_shared<const ByteBlock>(std::move(bytes));
    share(text);
    const char* start = text->data();
    const char* const end = start + length;
    // Room for every line at once, and for a few the program adds later.
    lines_.reserve(lines_.size() + countLineFeeds(start, end) + 64);
    while (start < end) {
        const char* const stop = lineEnd(start, end);
        lines_.emplace_back(start, static_cast<std::size_t>(stop - start));
        if (stop == end)
            break;
        start = stop + 1;
        if (*stop == '\r' && start < end && *start == '\n')
            ++start;
    }
}

void HostLines::reorder(LineOrder order)
{
    // In place, cycle by cycle, so a large list is not held twice; a place
    // that has its line is marked in `order`.
    constexpr std::uint32_t kPlaced = std::uint32_t{1} << 31;
    for (std::uint32_t start = 0; start < order.size(); ++start) {
        if (order[start] & kPlaced)
            continue;
        const std::string_view first = lines_[start];
        std::uint32_t place = start;
        while (order[place] != start) {
            const std::uint32_t from = order[place];
            lines_[place] = lines_[from];
            order[place] |= kPlaced;
            place = from;
        }
        lines_[place] = first;
        order[place] |= kPlaced;
    }
}

void HostLines::compact()
{
    std::size_t total = 0;
    for (const std::string_view line : lines_)
        total += line.size();
    ByteBlock block(total);
    char* next = block.data();
    for (std::string_view& line : lines_) {
        if (line.empty())
            continue;
        std::memcpy(next, line.data(), line.size());
        line = {next, line.size()};
        next += line.size();
    }
    texts_.clear();
    copies_.reset();
    share(std::make_shared<const ByteBlock>(std::move(block)));
}

std::string_view HostLines::keep(std::string_view line)
{
    if (line.empty())
        return {};
    if (!copies_) {
        copies_ = std::make_shared<std::vector<std::unique_ptr<char[]>>>();
        share(copies_);
    }
    auto copy = std::make_unique<char[]>(line.size());
    std::memcpy(copy.get(), line.data(), line.size());
    copies_->push_back(std::move(copy));
    return {copies_->back().get(), line.size()};
}

void HostLines::shareTextOf(const HostLines& other)
{
    for (const auto& text : other.texts_)
        share(text);
}

void HostLines::share(const std::shared_ptr<const void>& text)
{
    if (std::find(texts_.begin(), texts_.end(), text) == texts_.end())
        texts_.push_back(text);
}

} // namespace korv
