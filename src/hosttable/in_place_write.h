#pragma once
// Overwriting the hosts file in place, where it cannot be replaced by a new
// file: a recovery copy of the new content is kept until the overwrite is
// done, and a copy that a killed process left behind is finished first.
#include "hosttable/hosts_file.h"
#include "hosttable/recovery_copy.h"

#include <span>
#include <string>

namespace korv {

// Overwrites the existing file `target` with the lines, keeping the recovery
// copy in `place` meanwhile. A failure before the first byte changes (the
// copy cannot be written, the disk is full) leaves the file as it was; a
// later one puts the old bytes back as well as it can, and where it cannot,
// leaves the copy for the next start to finish.
FileOutcome writeInPlace(const std::string& target, std::span<const LineRun> runs, CopyPlace place);

} // namespace korv
