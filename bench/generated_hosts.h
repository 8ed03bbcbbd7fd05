#pragma once
// A large hosts file for the benchmarks: the fixed first lines, then entries
// with random addresses and distinct names (the size of a large blocklist).
#include "hosttable/hosts_file.h"

namespace korv::bench {

inline constexpr int kGeneratedLines = 200000;

HostLines generatedHostLines(int count = kGeneratedLines);

} // namespace korv::bench
