#include "hosttable/name_search.h"

#include "hosttable/parse_string.h"

#include <stdexcept>
#include <vector>

namespace korv {

namespace {

std::optional<std::string_view> secondPiece(std::string_view line, std::vector<std::string_view>& pieces)
{
    try {
        ParseString(pieces, line, " ");
    } catch (const std::overflow_error&) {
        // A line of more than 32,767 pieces: the pieces found so far still name it.
    }
    if (pieces.size() < 3)
        return std::nullopt;
    return pieces[2];
}

} // namespace

std::optional<std::string> hostNameOf(const std::string& line)
{
    std::vector<std::string_view> pieces;
    const auto name = secondPiece(line, pieces);
    return name ? std::optional<std::string>(*name) : std::nullopt;
}

std::optional<std::size_t> findLineByName(const HostLines& lines, const std::string& name)
{
    std::vector<std::string_view> pieces; // reused: a large file has many lines
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto host = secondPiece(lines[i], pieces);
        if (host && *host == name)
            return i;
    }
    return std::nullopt;
}

} // namespace korv
