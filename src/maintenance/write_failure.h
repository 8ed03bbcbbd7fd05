#pragma once
#include <optional>
#include <string>

namespace korv {

// The text to tell the user when a rewrite of the hosts file failed; none when it worked.
using WriteFailure = std::optional<std::string>;

} // namespace korv
