#include "hosttable/name_search.h"

#include "hosttable/parallel_parts.h"
#include "hosttable/parse_string.h"

#include <array>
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
    std::array<std::optional<std::size_t>, kMostParallelParts> foundInPart;
    const std::size_t parts = inParallelParts(lines.size(), kLeastLinesPerPart, kMostParallelParts, [&](std::size_t part, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            // A line can hold the name only where it holds its text.
            if (lines[i].size() <= name.size() || lines[i].find(name) == std::string_view::npos)
                continue;
            if (hostNameOf(lines[i]) == name) {
                foundInPart[part] = i;
                return;
            }
        }
    });
    for (std::size_t part = 0; part < parts; ++part)
        if (foundInPart[part])
            return foundInPart[part];
    return std::nullopt;
}

} // namespace korv
