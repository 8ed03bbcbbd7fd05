#pragma once
// A host list that keeps its lines sorted: the fixed first lines ahead in
// their order, then every other line in the list-box order (see
// hostLineLess). Equal lines keep the order in which they came.
#include "hosttable/hosts_file.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace korv {

// The order of a sorted host list: fixed first lines first; then, without
// regard to case and character by character, the empty text before all,
// symbols (the blank and "#" among them) before digits, digits before
// letters, and bytes above 127 after letters. Independent of the locale.
bool hostLineLess(std::string_view a, std::string_view b);

// Puts the lines in that order, equal lines keeping theirs. Lines in order
// already (a file the program wrote) cost one pass and are left as they are.
void sortHostLines(HostLines& lines);

class SortedHostList {
public:
    // Replaces the content by the lines, sorted once.
    void assign(HostLines lines);
    // Puts the line at its sorted place, behind lines that sort equal.
    void add(std::string_view line);
    // Where add() would put the line.
    std::size_t placeOf(std::string_view line) const;
    // Adds every line as add() would, in one pass.
    void merge(HostLines more);
    void removeAt(std::size_t index) { lines_.erase(index); }
    // See HostLines::compact.
    void compact() { lines_.compact(); }

    const HostLines& lines() const { return lines_; }
    std::size_t size() const { return lines_.size(); }

private:
    HostLines lines_;
};

} // namespace korv
