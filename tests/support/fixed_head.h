#pragma once
#include <string>

namespace korv::test {

// The three fixed first lines as they stand at the head of a hosts file the
// program wrote, each ending in CR LF.
inline const std::string kFixedHead =
    "# Korvalind IP Database. DO NOT MODIFY!\r\n"
    "# You may cause Korvalind to fail parsing this file!\r\n"
    "127.0.0.1 localhost\r\n";

} // namespace korv::test
