#pragma once
#include <optional>
#include <string>

namespace korv {

// What to tell the user when reading or writing the hosts file, or a setting
// it needs, went wrong; none when all went well.
using FailureText = std::optional<std::string>;

} // namespace korv
