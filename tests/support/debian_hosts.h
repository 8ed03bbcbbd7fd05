#pragma once
#include <string>

namespace korv::test {

// A hosts file as a Debian system and its installer leave it (LF line ends,
// tabs, IPv6 lines, comments, none of the program's fixed first lines), with
// two sites added by hand.
inline const std::string kDebianHosts =
    "127.0.0.1\tlocalhost\n"
    "127.0.1.1\tdebian.example\tdebian\n"
    "\n"
    "# The following lines are desirable for IPv6 capable hosts\n"
    "::1     localhost ip6-localhost ip6-loopback\n"
    "ff02::1 ip6-allnodes\n"
    "ff02::2 ip6-allrouters\n"
    "192.0.2.1 stale.test\n"
    "10.0.0.3 gone.test\n";

} // namespace korv::test
