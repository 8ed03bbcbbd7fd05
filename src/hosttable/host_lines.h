#pragma once
// A host list: the lines of the hosts file held in memory, each the line's
// text without its line end. A line is a view into text the list keeps
// alive: the bytes of a file read in one piece, or a copy of a line added
// since; an empty line points into no text at all. Copies of a list, and
// lists that take lines from one another, share that text, so a large file
// is held once however its lines are passed on.
#include "hosttable/large_memory.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

// Positions of lines: line order[i] belongs at place i.
using LineOrder = LargeVector<std::uint32_t>;

// A block of text that lines point into, alive as long as their list.
struct TextRange {
    const char* begin;
    const char* end;
    bool holds(const char* from, const char* to) const { return begin <= from && to <= end; }
};

// Lines to write one after the other, with the blocks of text they lie in:
// what lies between two lines may be read only inside one of those blocks.
struct LineRun {
    std::span<const std::string_view> lines;
    std::span<const TextRange> texts;
};

class HostLines {
public:
    using value_type = std::string_view;
    using const_iterator = LargeVector<std::string_view>::const_iterator;

    HostLines() = default;
    HostLines(std::initializer_list<std::string_view> lines);
    // Copies of the texts in [first, last).
    template <std::input_iterator Iterator>
    HostLines(Iterator first, Iterator last)
    {
        for (; first != last; ++first)
            push_back(*first);
    }

    std::size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    std::string_view operator[](std::size_t index) const { return lines_[index]; }
    const_iterator begin() const { return lines_.begin(); }
    const_iterator end() const { return lines_.end(); }
    std::span<const std::string_view> views() const { return lines_; }
    operator std::span<const std::string_view>() const { return lines_; }
    // The lines [first, last) for the writer.
    LineRun run(std::size_t first = 0) const { return run(first, size()); }
    LineRun run(std::size_t first, std::size_t last) const
    {
        return {std::span(lines_).subspan(first, last - first), blocks_};
    }

    void reserve(std::size_t count) { lines_.reserve(count); }
    // Adds a copy of the line.
    void push_back(std::string_view line);
    void insert(std::size_t at, std::string_view line);
    void erase(std::size_t at);
    // Adds the lines [first, last) of another list, sharing their text.
    void append(const HostLines& from, std::size_t first, std::size_t last);
    // Adds, for each line of `from` from `first` on, the part of it that
    // partOf gives (a std::optional<std::string_view> within the line), if
    // any; the parts share the text of `from`.
    template <class PartOf>
    void appendPartsOf(const HostLines& from, std::size_t first, PartOf partOf)
    {
        shareTextOf(from);
        for (std::size_t i = first; i < from.size(); ++i)
            if (const auto part = partOf(from[i]))
                lines_.push_back(part->empty() ? std::string_view{} : *part);
    }
    // Adds the lines of the first `length` bytes of a file, kept as they
    // are: a line ends at CR LF, at a lone CR or at a lone LF; a last line
    // without an end counts.
    void appendText(ByteBlock bytes, std::size_t length);
    // Puts the lines in a new order: line order[i] becomes line i.
    void reorder(LineOrder order);
    // Copies the lines' text into one block in list order, so that going
    // through the list reads memory front to back; the old text is let go.
    void compact();

    friend bool operator==(const HostLines& a, const HostLines& b) { return a.lines_ == b.lines_; }

private:
    std::string_view keep(std::string_view line);
    void share(const std::shared_ptr<const void>& text);
    void share(const std::shared_ptr<const ByteBlock>& block);
    void shareTextOf(const HostLines& other);

    LargeVector<std::string_view> lines_;
    std::shared_ptr<std::vector<std::unique_ptr<char[]>>> copies_; // this list's copies of added lines
    std::vector<std::shared_ptr<const void>> texts_;                // all text that lines_ point into
    std::vector<TextRange> blocks_;                                 // the blocks among it, files read whole
};

} // namespace korv
