#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace korv {

// The host name of a line: its second blank-separated piece, as ParseString
// gives it, or nothing when the line has fewer than two pieces. A line with
// two blanks between address and name has an empty second piece; a tab does
// not separate. The name is a view into the line.
std::optional<std::string_view> hostNameOf(std::string_view line);

// The first line, from the first on, whose host name equals `name` exactly
// (letter case included).
std::optional<std::size_t> findLineByName(std::span<const std::string_view> lines, std::string_view name);

} // namespace korv
