#include "hosttable/name_search.h"

#include "hosttable/parse_string.h"

#include <stdexcept>
#include <vector>

namespace korv {

std::optional<std::string> hostNameOf(const std::string& line)
{
    std::vector<std::string> pieces;
    try {
        ParseString(pieces, line, " ");
    } catch (const std::overflow_error&) {
        // A line of more than 32,767 pieces: the pieces found so far still name it.
    }
    if (pieces.size() < 3)
        return std::nullopt;
    return pieces[2];
}

std::optional<std::size_t> findLineByName(const HostLines& lines, const std::string& name)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto host = hostNameOf(lines[i]);
        if (host && *host == name)
            return i;
    }
    return std::nullopt;
}

} // namespace korv
