#pragma once
// The one way every window changes the hosts file: take the lock on its
// folder, finish a change that was cut short, read the file, let the caller
// change its lines, write what the caller gives back, let the lock go. What
// to tell the user comes back as one outcome, to be shown once the lock is
// let go, so that no other Korvalind waits on a message box.
#include "hosttable/host_lines.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korv {

class MessageBox;

// Gives the hosts file's path; may raise SettingsError.
using HostsPath = std::function<std::string()>;

// The lines to write, run after run, or nothing to leave the file as it is.
using LinesToWrite = std::optional<std::vector<LineRun>>;

// Changes the lines read from the file (a missing file reads as none) and
// says what to write. May raise SettingsError, or std::bad_alloc when the
// file is too large to work on; nothing is written then.
using HostsChange = std::function<LinesToWrite(HostLines& read)>;

struct HostsChangeOutcome {
    std::optional<std::string> notice;  // an earlier change that was cut short has been completed
    std::optional<std::string> failure; // why nothing (more) was written
    bool ok() const { return !failure; }
};

HostsChangeOutcome changeHostsFile(const HostsPath& hostsPath, const HostsChange& change);

// Shows what a change has to tell, in the order it happened.
void showOutcome(MessageBox& messages, const HostsChangeOutcome& outcome);

// At start-up: finishes a change that was cut short, if any, without
// waiting for a lock another holds (the next change looks again). A setting
// that cannot be used is passed over: the first action that needs it says so.
HostsChangeOutcome finishCutShortHostsChange(const HostsPath& hostsPath);

} // namespace korv
