#pragma once
// Large hosts files for the benchmarks and the whole-process measurements.
// generatedHostLines: the fixed first lines, then entries with random
// addresses and distinct short names. blocklistHostLines: shaped like the
// public blocklists people keep in their hosts file, a short head of comments
// and then every entry "0.0.0.0 " and a plausible host name.
#include "hosttable/hosts_file.h"

#include <string>

namespace korv::bench {

inline constexpr int kGeneratedLines = 200000;

HostLines generatedHostLines(int count = kGeneratedLines);

enum class LineOrder {
    Own,     // sorted as the program leaves a file it wrote
    Foreign, // the entries shuffled, as another program may leave them
};

// `count` lines in all, the same names for the same count in either order.
HostLines blocklistHostLines(int count, LineOrder order);

// Every line from the fourth on but the last `left` commented out. Verify All
// keeps commented lines as read, so each of its checks on such a file works
// as one late in a run on the whole file: Verified holds nearly every line.
HostLines commentedOutButLast(const HostLines& lines, std::size_t left);

// A name no blocklist line holds, so Go adds a line.
inline constexpr const char* kNewName = "pinned-site.example";
// The address the benchmarks' lookups give every name.
inline constexpr const char* kLookupAddress = "192.0.2.7";

} // namespace korv::bench
