#pragma once
// The hosts file: where it lies, reading it whole into its lines, and
// writing it again whole from a host list. Lines are kept as raw bytes and
// never re-encoded.
#include "hosttable/host_lines.h"

#include <span>
#include <string>
#include <string_view>

namespace korv {

// The three lines the program keeps at the head of the file it writes.
inline constexpr const char* kFixedFirstLines[3] = {
    "# Korvalind IP Database. DO NOT MODIFY!",
    "# You may cause Korvalind to fail parsing this file!",
    "127.0.0.1 localhost",
};

// The hosts file inside the given directory (the directory as GetWinDir gives it).
std::string hostsFilePath(const std::string& directory);

// The folder that holds the file at `path`.
std::string folderOf(const std::string& path);

// The file that a rewrite of `path` writes: `path` itself, or, where it is a
// link, the file the link names, whether that exists yet or not. The link
// stays a link.
std::string hostsFileTarget(const std::string& path);

// How a read or a rewrite went: fine, or failed for the system's reason.
struct FileOutcome {
    bool ok = true;
    std::string reason;
    int error = 0; // the errno value behind the reason, where there is one
};

// A failed outcome whose reason is the system's text for the errno value.
FileOutcome systemFailure(int error);

// Appends every line of the file to `lines`, first to last. A line ends at
// CR LF, at a lone CR or at a lone LF. A missing file reads as an empty one.
// Anything else that keeps the file from being read whole (no permission, a
// directory or other non-regular file in its place, an I/O error) fails,
// adding nothing.
FileOutcome readHostsFile(const std::string& path, HostLines& lines);

// Replaces the file's content by the lines, each ending in CR LF, in the
// order given, run after run. The new content goes to a temporary file in
// the same directory that is renamed over the old one, so a failure at any
// point, a kill included, leaves the old file whole. Where the file cannot be
// replaced (it is a mount point, the directory does not let us create files,
// or the new file could not be given the old one's owner) it is overwritten
// in place: a failure then leaves the old bytes, and a kill leaves a
// recovery copy that finishCutShortRewrite completes. A link is followed and
// stays a link. Callers hold a HostsFileLock.
FileOutcome rewriteHostsFile(const std::string& path, std::span<const LineRun> runs);
FileOutcome rewriteHostsFile(const std::string& path, const HostLines& lines);

// Finishes an in-place rewrite of the file that was cut short, if its
// recovery copy is there: the new content is written over the file and the
// copy removed. `finished` tells whether there was one. On a failure the
// copy stays, and the file must not be read as it is. Callers hold a
// HostsFileLock.
FileOutcome finishCutShortRewrite(const std::string& path, bool& finished);

// The texts shown when a read or a rewrite failed. A rewrite refused for
// want of rights says how to get them.
std::string hostsReadFailureMessage(const std::string& path, const FileOutcome& outcome);
std::string hostsWriteFailureMessage(const std::string& path, const FileOutcome& outcome);

} // namespace korv
