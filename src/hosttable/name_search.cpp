#include "hosttable/name_search.h"

#include "hosttable/parse_string.h"

#include <stdexcept>
#include <vector>

namespace korv {

std::optional<std::string_view> hostNameOf(std::string_view line)
{
    // Only lines with a blank have a second piece; most lines have, and a
    // list of names asks this of every line, so the pieces' vector is kept.
    if (line.find(' ') == std::string_view::npos)
        return std::nullopt;
    thread_local std::vector<std::string_view> pieces;
    try {
        ParseString(pieces, line, " ");
    } catch (const std::overflow_error&) {
        // A line of more than 32,767 pieces: the pieces found so far still name it.
    }
    return pieces[2];
}

std::optional<std::size_t> findLineByName(std::span<const std::string_view> lines, std::string_view name)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A line can hold the name only where it holds its text.
        if (lines[i].size() <= name.size() || lines[i].find(name) == std::string_view::npos)
            continue;
        if (hostNameOf(lines[i]) == name)
            return i;
    }
    return std::nullopt;
}

} // namespace korv
