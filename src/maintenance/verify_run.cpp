#include "maintenance/verify_run.h"

#include "hosttable/name_search.h"
#include "platform/host_lookup.h"

#include <algorithm>
#include <iterator>
#include <unistd.h>

namespace korv {

namespace {

bool isFixedFirstLine(const std::string& line)
{
    return std::ranges::any_of(kFixedFirstLines, [&](const char* fixed) { return line == fixed; });
}

// An entry is a line from the fourth on whose host name can be looked up.
bool isEntry(const std::string& line)
{
    if (line.starts_with('#'))
        return false;
    const auto name = hostNameOf(line);
    return name && !name->empty();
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

void VerifyRun::load()
{
    HostLines read;
    const std::string path = hostsPath_();
    readHostsFile(path, read); // a missing file reads as an empty one
    ::unlink(path.c_str());    // a file that cannot be deleted stays until the first check replaces it

    HostLines kept(std::begin(kFixedFirstLines), std::end(kFixedFirstLines));
    for (std::size_t i = 0; i < read.size(); ++i) {
        std::string& line = read[i];
        if (i < 3) {
            // The seed stands for the fixed first lines; anything else there stays as read.
            if (!isFixedFirstLine(line))
                kept.push_back(std::move(line));
        } else if (isEntry(line)) {
            toVerify_.push_back(std::move(line));
        } else {
            kept.push_back(std::move(line));
        }
    }
    verified_.assign(std::move(kept));
    counts_ = {};
    counts_.total = toVerify_.size();
}

CheckOutcome VerifyRun::checkNext(HostLookup& lookup)
{
    CheckOutcome outcome;
    if (next_ < toVerify_.size()) {
        const std::string& line = toVerify_[next_++];
        CheckedEntry entry;
        // Piece 1 is the text before the first blank, piece 2 the host name.
        entry.storedAddress = line.substr(0, line.find(' '));
        entry.server = *hostNameOf(line);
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
        }
        outcome.entry = std::move(entry);
    }
    outcome.writeFailure = rewrite();
    outcome.complete = settled();
    return outcome;
}

WriteFailure VerifyRun::cancel()
{
    if (entriesLeft() > 0) {
        // One sort instead of one insertion per line keeps a large file quick;
        // the order is the same, new lines standing behind equal ones.
        HostLines all = verified_.lines();
        all.insert(all.end(), std::make_move_iterator(toVerify_.begin() + static_cast<std::ptrdiff_t>(next_)),
                   std::make_move_iterator(toVerify_.end()));
        verified_.assign(std::move(all));
        next_ = toVerify_.size();
    }
    return rewrite();
}

WriteFailure VerifyRun::rewrite()
{
    const std::string path = hostsPath_();
    const WriteOutcome outcome = rewriteHostsFile(path, verified_.lines());
    fileHoldsVerified_ = outcome.ok;
    if (!outcome.ok)
        return hostsWriteFailureMessage(path, outcome);
    return std::nullopt;
}

} // namespace korv
