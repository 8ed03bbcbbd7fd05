#include "maintenance/verify_run.h"

#include "hosttable/hosts_file_lock.h"
#include "hosttable/name_search.h"
#include "platform/net/host_lookup.h"
#include "platform/settings_error.h"

#include <algorithm>

namespace korv {

namespace {

bool isFixedFirstLine(std::string_view line)
{
    return std::ranges::any_of(kFixedFirstLines, [&](const char* fixed) { return line == fixed; });
}

// An entry is a line from the fourth on whose host name can be looked up.
// A line with an IPv6 address is none: lookups give IPv4 addresses only, so
// they could neither confirm nor correct it.
bool isEntry(std::string_view line)
{
    if (line.starts_with('#') || line.substr(0, line.find(' ')).find(':') != std::string_view::npos)
        return false;
    const auto name = hostNameOf(line);
    return name && !name->empty();
}

CheckedEntry entryOf(std::string_view line)
{
    // Piece 1 is the text before the first blank, piece 2 the host name.
    return {std::string(*hostNameOf(line)), std::string(line.substr(0, line.find(' '))), {}};
}

} // namespace

bool isRefusedAddress(const std::string& address)
{
    return address.empty() || address == "0.0.0.0" || address == "127.0.0.1";
}

VerifyRun::VerifyRun(std::function<std::string()> hostsPath)
    : hostsPath_(std::move(hostsPath))
{
}

FailureText VerifyRun::load()
{
    std::string path;
    HostLines read;
    try {
        path = hostsPath_();
    } catch (const SettingsError& error) {
        return error.what();
    }
    {
        const HostsFileLock lock(path);
        if (const FileOutcome outcome = readHostsFile(path, read); !outcome.ok)
            return hostsReadFailureMessage(path, outcome);
    }

    HostLines kept{kFixedFirstLines[0], kFixedFirstLines[1], kFixedFirstLines[2]};
    for (std::size_t i = 0; i < read.size(); ++i) {
        // The seed stands for the fixed first lines; anything else there stays as read.
        if (i < 3 ? !isFixedFirstLine(read[i]) : !isEntry(read[i]))
            kept.append(read, i, i + 1);
        else if (i >= 3)
            toVerify_.append(read, i, i + 1);
    }
    verified_.assign(std::move(kept));
    verified_.compact(); // every check writes these lines: from one block, in order, that is quick
    counts_ = {};
    counts_.total = toVerify_.size();
    return rewrite();
}

std::optional<CheckedEntry> VerifyRun::nextEntry() const
{
    if (next_ == toVerify_.size())
        return std::nullopt;
    return entryOf(toVerify_[next_]);
}

CheckOutcome VerifyRun::checkNext(HostLookup& lookup)
{
    CheckOutcome outcome;
    if (next_ < toVerify_.size()) {
        const std::string_view line = toVerify_[next_];
        CheckedEntry entry = entryOf(line);
        try {
            const std::string resolved = hostLookup(lookup, entry.server);
            ++(resolved == entry.storedAddress ? counts_.correct : counts_.corrected);
            if (isRefusedAddress(resolved)) {
                entry.resolved = "Invalid!";
                ++counts_.invalid;
            } else {
                entry.resolved = resolved;
                verified_.add(resolved + " " + entry.server);
            }
        } catch (const LookupError&) {
            verified_.add(line); // no answer says nothing about the entry: keep it
        } catch (const SettingsError& error) {
            outcome.failure = error.what();
            return outcome;
        }
        ++next_;
        outcome.entry = std::move(entry);
    }
    outcome.failure = rewrite();
    outcome.complete = settled();
    return outcome;
}

FailureText VerifyRun::cancel()
{
    if (entriesLeft() > 0) {
        HostLines rest;
        rest.append(toVerify_, next_, toVerify_.size());
        verified_.merge(std::move(rest));
        next_ = toVerify_.size();
    }
    return rewrite();
}

FailureText VerifyRun::rewrite()
{
    fileHoldsVerified_ = false;
    try {
        const std::string path = hostsPath_();
        const HostsFileLock lock(path);
        const LineRun runs[] = {verified_.lines().run(), toVerify_.run(next_)};
        const FileOutcome outcome = rewriteHostsFile(path, runs);
        if (!outcome.ok)
            return hostsWriteFailureMessage(path, outcome);
    } catch (const SettingsError& error) {
        return error.what();
    }
    fileHoldsVerified_ = true;
    return std::nullopt;
}

} // namespace korv
