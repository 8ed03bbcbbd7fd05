#pragma once
#include "hosttable/hosts_file.h"

#include <cstddef>
#include <optional>
#include <string>

namespace korv {

// The host name of a line: its second blank-separated piece, or nothing when
// the line has fewer than two pieces. A line with two blanks between address
// and name has an empty second piece; a tab does not separate.
std::optional<std::string> hostNameOf(const std::string& line);

// The first line, from the first on, whose host name equals `name` exactly
// (letter case included).
std::optional<std::size_t> findLineByName(const HostLines& lines, const std::string& name);

} // namespace korv
