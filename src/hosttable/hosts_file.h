#pragma once
// The hosts file: where it lies, reading it a line at a time, and writing it
// again whole from a host list. Lines are kept as raw bytes and never
// re-encoded.
#include <string>
#include <vector>

namespace korv {

using HostLines = std::vector<std::string>;

// The three lines the program keeps at the head of the file it writes.
inline constexpr const char* kFixedFirstLines[3] = {
    "# Korvalind IP Database. DO NOT MODIFY!",
    "# You may cause Korvalind to fail parsing this file!",
    "127.0.0.1 localhost",
};

// The hosts file inside the given directory (the directory as GetWinDir gives it).
std::string hostsFilePath(const std::string& directory);

// Appends every line of the file to `lines`, first to last. A line ends at CR,
// which one LF may follow; a lone LF stays in the line. Returns false, adding
// nothing, when the file cannot be opened.
bool readHostsFile(const std::string& path, HostLines& lines);

struct WriteOutcome {
    bool ok = true;
    std::string reason; // the system's reason when !ok
};

// Replaces the file's content by the lines, each ending in CR LF. The new
// content goes to a temporary file in the same directory that is then renamed
// over the old one, so a failure at any point leaves the old file whole.
// Where a rename cannot work (the file is a mount point, or the directory is
// not writable but the file is) the file is written in place.
WriteOutcome rewriteHostsFile(const std::string& path, const HostLines& lines);

// The text shown when a rewrite failed.
std::string hostsWriteFailureMessage(const std::string& path, const WriteOutcome& outcome);

} // namespace korv
