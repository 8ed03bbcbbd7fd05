#pragma once
// Where the hosts file cannot be replaced by a new file, it is overwritten in
// place. Before its first byte changes, the new content is kept, whole and on
// the disk, in a recovery copy, so that a process killed part-way through the
// overwrite leaves what it takes to finish it. The copy names the file it
// belongs to and carries a checksum, so a copy that was itself cut short is
// known and passed over: the file was not touched yet then.
#include "hosttable/host_lines.h"
#include "hosttable/large_memory.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korv {

enum class CopyPlace {
    BesideTheFile, // in the folder that holds it, where we may create files
    StateFolder,   // in $XDG_STATE_HOME/korvalind (~/.local/state/korvalind)
};

// The path of the copy for the file `target` in the place; "" when the place
// has no path (no home folder to find the state folder in).
std::string recoveryCopyPath(const std::string& target, CopyPlace place);

// Writes the copy of the new content for `target` at `copy` and syncs it and
// its folder, making the state folder first where needed. Returns 0 or the
// errno value.
int writeRecoveryCopy(const std::string& copy, const std::string& target, std::span<const LineRun> runs);

// Removes the copy, for good.
void removeRecoveryCopy(const std::string& copy);

// The content a copy keeps.
struct RecoveryContent {
    ByteBlock bytes;
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string_view text() const { return {bytes.data() + offset, length}; }
};

// The content of the copy at `copy`, when there is one that this user wrote,
// that is whole and that belongs to `target`. A copy of this user's that was
// cut short is removed on the way.
std::optional<RecoveryContent> readRecoveryCopy(const std::string& copy, const std::string& target);

} // namespace korv
