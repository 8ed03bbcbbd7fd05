#include "hosttable/host_lines.h"

#include <algorithm>
#include <cstring>

namespace korv {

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
    for (const auto& text : from.texts_)
        share(text);
    lines_.insert(lines_.end(), from.lines_.begin() + static_cast<std::ptrdiff_t>(first),
                  from.lines_.begin() + static_cast<std::ptrdiff_t>(last));
}

void HostLines::appendParts(const HostLines& from, std::span<const std::string_view> parts)
{
    for (const auto& text : from.texts_)
        share(text);
    lines_.insert(lines_.end(), parts.begin(), parts.end());
}

void HostLines::appendText(std::string bytes)
{
    if (bytes.empty())
        return;
    // Views are taken once the bytes have their lasting place.
    const auto text = std::make_shared<const std::string>(std::move(bytes));
    share(text);
    const char* start = text->data();
    const char* const end = start + text->size();
    // The next CR and the next LF, each searched for again only once passed:
    // a file of one kind of line end is scanned by memchr alone.
    const auto next = [end](const char* from, char c) {
        const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return found ? static_cast<const char*>(found) : end;
    };
    const char* cr = next(start, '\r');
    const char* lf = next(start, '\n');
    while (start < end) {
        if (cr < start)
            cr = next(start, '\r');
        if (lf < start)
            lf = next(start, '\n');
        const char* const stop = std::min(cr, lf);
        lines_.emplace_back(start, static_cast<std::size_t>(stop - start));
        if (stop == end)
            break;
        start = stop + 1;
        if (*stop == '\r' && start < end && *start == '\n')
            ++start;
    }
}

void HostLines::reorder(std::vector<std::uint32_t> order)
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

void HostLines::share(const std::shared_ptr<const void>& text)
{
    if (std::find(texts_.begin(), texts_.end(), text) == texts_.end())
        texts_.push_back(text);
}

} // namespace korv
