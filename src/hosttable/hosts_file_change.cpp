/*
 * Runs a change of the hosts file under the lock on its target's folder and turns each way it can
 * fail into a message for the user, gathered in one outcome instead of being shown.
 * changeHostsFile takes the lock, completes a rewrite left cut short, reads the file, lets the
 * caller change the lines and writes what it gives back. The first failure ends that sequence.
 * finishCutShortHostsChange does only the first two steps, and it does not wait for the lock.
 */
#include "hosttable/hosts_file_change.h"

#include "hosttable/hosts_file.h"
#include "hosttable/hosts_file_lock.h"
#include "platform/settings_error.h"
#include "platform/ui/message_box.h"

#include <cstring>
#include <new>

namespace korv {

namespace {

std::string busyMessage(const std::string& path)
{
    return "Another program is changing the hosts file " + path
           + ". Korvalind left it as it is; try again in a moment.";
}

std::string unopenableMessage(const std::string& path, const std::string& folder, int error)
{
    return "The folder " + folder + " that holds the hosts file " + path + " could not be opened: "
           + std::strerror(error) + ". Korvalind left the file as it is.";
}

std::string tooLargeMessage(const std::string& path)
{
    return "The hosts file " + path
           + " is too large to load: there is not enough memory for it. Korvalind left it as it is.";
}

std::string completedMessage(const std::string& path)
{
    return "A change to the hosts file " + path + " was cut short earlier; Korvalind has now completed it.";
}

std::string notCompletedMessage(const std::string& path, const FileOutcome& outcome)
{
    return "A change to the hosts file " + path + " was cut short earlier, and completing it failed: "
           + outcome.reason + ". Korvalind left the file as it is.";
}

// The lock on the file's folder (its target's, for a link); a failure when it cannot be had.
std::optional<std::string> lockFailure(const HostsFileLock& lock, const std::string& path,
                                       const std::string& folder)
{
    switch (lock.state()) {
    case HostsFileLock::State::Held:
        return std::nullopt;
    case HostsFileLock::State::Busy:
        return busyMessage(path);
    case HostsFileLock::State::Unopenable:
        break;
    }
    // Reached for Unopenable: the lock's errno says why the folder could not be opened.
    return unopenableMessage(path, folder, lock.error());
}

// Under the lock: finishes what an earlier change left.
void finishCutShort(const std::string& path, HostsChangeOutcome& outcome)
{
    bool finished = false;
    // A failed completion is recorded as the failure, and the caller then stops, because the file
    // may still hold half-written content and must not be read.
    if (const FileOutcome done = finishCutShortRewrite(path, finished); !done.ok)
        outcome.failure = notCompletedMessage(path, done);
    else if (finished)
        outcome.notice = completedMessage(path);
}

} // namespace

HostsChangeOutcome changeHostsFile(const HostsPath& hostsPath, const HostsChange& change)
{
    HostsChangeOutcome outcome;
    // The path is declared outside the try so that the out-of-memory message can name it; it stays
    // empty if hostsPath itself runs out of memory.
    std::string path;
    try {
        path = hostsPath();
        // The lock goes on the folder of the file a link points to, where the rewrite creates and
        // renames its new file, not on the link's own folder.
        const std::string folder = folderOf(hostsFileTarget(path));
        const HostsFileLock lock(folder);
        // A held lock gives nullopt, so this one assignment both records a failure and tests for
        // it.
        if ((outcome.failure = lockFailure(lock, path, folder)))
            return outcome;
        finishCutShort(path, outcome);
        if (outcome.failure)
            return outcome;

        HostLines lines;
        if (const FileOutcome read = readHostsFile(path, lines); !read.ok) {
            outcome.failure = hostsReadFailureMessage(path, read);
            return outcome;
        }
        const LinesToWrite written = change(lines);
        // The caller chose to leave the file alone; the outcome may still carry the notice of a
        // completed earlier change.
        if (!written)
            return outcome;
        // The runs point into the text of `lines`, which stays alive until the write returns.
        if (const FileOutcome write = rewriteHostsFile(path, *written); !write.ok)
            outcome.failure = hostsWriteFailureMessage(path, write);
    } catch (const SettingsError& error) {
        outcome.failure = error.what();
    } catch (const std::bad_alloc&) {
        // A std::bad_alloc from the read, the change or the write is reported as a file too large
        // to load.
        outcome.failure = tooLargeMessage(path);
    }
    return outcome;
}

void showOutcome(MessageBox& messages, const HostsChangeOutcome& outcome)
{
    if (outcome.notice)
        messages.show(*outcome.notice);
    if (outcome.failure)
        messages.show(*outcome.failure);
}

HostsChangeOutcome finishCutShortHostsChange(const HostsPath& hostsPath)
{
    HostsChangeOutcome outcome;
    // A setting or memory failure is dropped, leaving an empty outcome for the next change to meet
    // again.
    try {
        const std::string path = hostsPath();
        // With wait false, a lock that another holds means nothing is finished and nothing is
        // reported.
        const HostsFileLock lock(folderOf(hostsFileTarget(path)), false);
        if (lock.state() == HostsFileLock::State::Held)
            finishCutShort(path, outcome);
    } catch (const SettingsError&) {
    } catch (const std::bad_alloc&) {
    }
    return outcome;
}

} // namespace korv
