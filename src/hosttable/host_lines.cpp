#include "hosttable/host_lines.h"

#include "hosttable/parallel_parts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korv {

namespace {

constexpr std::size_t kBlock = 64;

// A bit for each of the 64 bytes at `bytes` that is a CR, and one for each
// that is an LF.
struct EndBytes {
    std::uint64_t cr = 0;
    std::uint64_t lf = 0;
};

EndBytes endBytesOf(const char* bytes)
{
    EndBytes found;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (std::size_t i = 0; i < kBlock / 16; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
        found.cr |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))} << (16 * i);
        found.lf |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))} << (16 * i);
    }
#else
    for (std::size_t i = 0; i < kBlock; ++i) {
        found.cr |= std::uint64_t{bytes[i] == '\r'} << i;
        found.lf |= std::uint64_t{bytes[i] == '\n'} << i;
    }
#endif
    return found;
}

// The line ends that start within [from, to) of a text, 64 bytes at a time:
// a bit for the first byte of each (the CR of a CR LF, a lone CR, a lone LF).
// An LF at `from` ends no line when the byte before it is a CR.
class LineEnds {
public:
    LineEnds(const char* text, std::size_t from, std::size_t to)
        : next_(text + from), end_(text + to), crCarried_(from > 0 && text[from - 1] == '\r' ? 1 : 0)
    {
    }

    // The bits of the next block, and where it starts; false after the last.
    bool next(std::uint64_t& ends, const char*& block)
    {
        if (next_ >= end_)
            return false;
        block = next_;
        EndBytes found;
        if (end_ - next_ >= static_cast<std::ptrdiff_t>(kBlock)) {
            found = endBytesOf(next_);
        } else {
            char tail[kBlock] = {};
            std::memcpy(tail, next_, static_cast<std::size_t>(end_ - next_));
            found = endBytesOf(tail);
        }
        next_ += kBlock;
        // An LF right after a CR is part of that CR's end.
        const std::uint64_t lfAfterCr = found.lf & ((found.cr << 1) | crCarried_);
        crCarried_ = found.cr >> 63;
        ends = (found.cr | found.lf) & ~lfAfterCr;
        return true;
    }

private:
    const char* next_;
    const char* end_;
    std::uint64_t crCarried_;
};

std::size_t countLineEnds(const char* text, std::size_t from, std::size_t to)
{
    std::size_t count = 0;
    LineEnds ends(text, from, to);
    std::uint64_t bits;
    const char* block;
    while (ends.next(bits, block))
        count += static_cast<std::size_t>(std::popcount(bits));
    return count;
}

// Where the first line whose end starts at `at` or later begins.
const char* lineStartBefore(const char* text, std::size_t at, std::size_t length)
{
    std::size_t i = at;
    while (i > 0 && text[i - 1] != '\r' && text[i - 1] != '\n')
        --i;
    // An LF at `at` may still belong to the CR before it.
    if (i > 0 && i < length && text[i - 1] == '\r' && text[i] == '\n')
        ++i;
    return text + i;
}

// Each part of a text split side by side is at least this long.
constexpr std::size_t kLeastBytesPerPart = std::size_t{1} << 20;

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
    const char* const begin = text->data();
    // The text is split in parts side by side. A part holds the lines whose
    // end starts within it: each counts its lines, then puts them in their
    // places.
    // Both passes run on the same parts.
    const PartPlan plan = planParts(length, kLeastBytesPerPart, kMostParallelParts);
    std::array<std::size_t, kMostParallelParts> endsIn{};
    runParts(plan, [&](std::size_t part, std::size_t first, std::size_t last) {
        endsIn[part] = countLineEnds(begin, first, last);
    });
    std::array<std::size_t, kMostParallelParts> firstLine{};
    std::size_t count = 0;
    for (std::size_t part = 0; part < plan.parts; ++part) {
        firstLine[part] = lines_.size() + count;
        count += endsIn[part];
    }
    const bool lastLineUnended = begin[length - 1] != '\r' && begin[length - 1] != '\n';
    // Room for a few lines the program adds later, too.
    lines_.reserve(lines_.size() + count + 1 + 64);
    lines_.resize(lines_.size() + count + (lastLineUnended ? 1 : 0));
    runParts(plan, [&](std::size_t part, std::size_t first, std::size_t last) {
        std::string_view* line = lines_.data() + firstLine[part];
        const char* lineStart = lineStartBefore(begin, first, length);
        LineEnds ends(begin, first, last);
        std::uint64_t bits;
        const char* block;
        while (ends.next(bits, block)) {
            for (; bits != 0; bits &= bits - 1) {
                const char* const stop = block + std::countr_zero(bits);
                *line++ = stop == lineStart ? std::string_view{}
                                            : std::string_view(lineStart, static_cast<std::size_t>(stop - lineStart));
                lineStart = stop + (*stop == '\r' && stop + 1 < begin + length && stop[1] == '\n' ? 2 : 1);
            }
        }
        if (last == length && lastLineUnended)
            *line = std::string_view(lineStart, static_cast<std::size_t>(begin + length - lineStart));
    });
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
        if (line.empty()) {
            line = {}; // it must not keep pointing into the text let go below
            continue;
        }
        std::memcpy(next, line.data(), line.size());
        line = {next, line.size()};
        next += line.size();
    }
    texts_.clear();
    blocks_.clear();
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
    for (const TextRange& block : other.blocks_) {
        if (std::none_of(blocks_.begin(), blocks_.end(), [&](const TextRange& b) { return b.begin == block.begin; }))
            blocks_.push_back(block);
    }
}

void HostLines::share(const std::shared_ptr<const ByteBlock>& block)
{
    if (std::find(texts_.begin(), texts_.end(), block) != texts_.end())
        return;
    texts_.push_back(block);
    blocks_.push_back({block->data(), block->data() + block->size()});
}

void HostLines::share(const std::shared_ptr<const void>& text)
{
    if (std::find(texts_.begin(), texts_.end(), text) == texts_.end())
        texts_.push_back(text);
}

} // namespace korv
