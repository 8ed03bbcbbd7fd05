#include "hosttable/in_place_write.h"

#include "hosttable/line_writer.h"
#include "hosttable/whole_file.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace korv {

namespace {

// Writes the new content into the open file from its start; 0 or errno.
using ContentWriter = std::function<int(int fd)>;

struct Overwritten {
    FileOutcome outcome;
    bool oldBytesBack = false; // after a failure: the file holds its old bytes
};

// Overwrites the file from its start. The room is reserved before the first
// byte changes, so a full disk or a size limit fails with the old bytes in
// place; a later failure puts the old bytes back as well as it can.
Overwritten overwrite(int fd, std::size_t size, const ContentWriter& writeContent)
{
    struct stat info{};
    if (::fstat(fd, &info) != 0)
        return {systemFailure(errno), true};
    ByteBlock old;
    std::size_t oldSize = 0;
    if (const int error = readWholeFile(fd, static_cast<std::size_t>(info.st_size), old, oldSize))
        return {systemFailure(error), true};
    if (size > 0)
        if (const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size)))
            return {systemFailure(error), true};
    int error = writeContent(fd);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(size)) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (error == 0)
        return {};
    const bool back = writeAt(fd, old.data(), oldSize, 0) == 0 && ::ftruncate(fd, static_cast<off_t>(oldSize)) == 0
                      && ::fsync(fd) == 0;
    return {systemFailure(error), back};
}

Overwritten overwriteFile(const std::string& target, std::size_t size, const ContentWriter& writeContent)
{
    // Created when it went meanwhile: the copy holds all it should hold.
    const int fd = ::open(target.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return {systemFailure(errno), true};
    Overwritten done = overwrite(fd, size, writeContent);
    if (::close(fd) != 0 && done.outcome.ok)
        done = {systemFailure(errno), false};
    return done;
}

} // namespace

FileOutcome writeInPlace(const std::string& target, std::span<const LineRun> runs, CopyPlace place)
{
    const std::string copy = recoveryCopyPath(target, place);
    if (copy.empty())
        return {false, "there is no home folder to keep a recovery copy of the new content in"};
    if (const int error = writeRecoveryCopy(copy, target, runs)) {
        FileOutcome outcome = systemFailure(error);
        outcome.reason = "a recovery copy of the new content could not be kept in " + folderOf(copy) + ": "
                         + outcome.reason;
        outcome.error = 0; // not the hosts file's own rights
        return outcome;
    }
    const Overwritten done = overwriteFile(target, contentSize(runs), [&](int fd) {
        ChunkWriter out(fd);
        return writeLines(out, runs);
    });
    if (done.outcome.ok || done.oldBytesBack)
        removeRecoveryCopy(copy);
    return done.outcome;
}

FileOutcome finishCutShortRewrite(const std::string& path, bool& finished)
{
    finished = false;
    const std::string target = hostsFileTarget(path);
    for (const CopyPlace place : {CopyPlace::BesideTheFile, CopyPlace::StateFolder}) {
        const std::string copy = recoveryCopyPath(target, place);
        if (copy.empty())
            continue;
        const std::optional<RecoveryContent> content = readRecoveryCopy(copy, target);
        if (!content)
            continue;
        const Overwritten done = overwriteFile(target, content->length, [&](int fd) {
            ChunkWriter out(fd);
            if (const int error = out.add(content->text()))
                return error;
            return out.flush();
        });
        if (!done.outcome.ok)
            return done.outcome; // the copy stays for the next try
        removeRecoveryCopy(copy);
        finished = true;
    }
    return {};
}

} // namespace korv
