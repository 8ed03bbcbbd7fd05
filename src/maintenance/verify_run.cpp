#include "maintenance/verify_run.h"

#include "hosttable/name_search.h"
#include "platform/net/host_lookup.h"
#include "platform/settings_error.h"

#include <algorithm>
#include <unordered_map>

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

VerifyRun::VerifyRun(HostsPath hostsPath, std::function<void()> checkSettings)
    : hostsPath_(std::move(hostsPath))
    , checkSettings_(std::move(checkSettings))
{
}

HostsChangeOutcome VerifyRun::load()
{
    return written(changeHostsFile(hostsPath_, [&](HostLines& read) -> LinesToWrite {
        // Before the file is rewritten and reordered: a run that cannot look
        // anything up must not start.
        if (checkSettings_)
            checkSettings_();
        HostLines kept{kFixedFirstLines[0], kFixedFirstLines[1], kFixedFirstLines[2]};
        HostLines toVerify;
        for (std::size_t i = 0; i < read.size(); ++i) {
            // The seed stands for the fixed first lines; anything else there stays as read.
            if (i < 3 ? !isFixedFirstLine(read[i]) : !isEntry(read[i]))
                kept.append(read, i, i + 1);
            else if (i >= 3)
                toVerify.append(read, i, i + 1);
        }
        verified_.assign(std::move(kept));
        verified_.compact(); // every check writes these lines: from one block, in order, that is quick
        toVerify_ = std::move(toVerify);
        next_ = 0;
        unwritten_.reset();
        counts_ = {};
        counts_.total = toVerify_.size();
        notChecked_ = 0;
        return std::vector{verified_.lines().run(), toVerify_.run()};
    }));
}

CheckOutcome VerifyRun::checkNext(HostLookup& lookup, const std::function<void(const CheckedEntry&)>& taken)
{
    CheckOutcome outcome;
    if (!unwritten_) {
        // An entry someone took out of the file since is not looked up. Where
        // the file cannot be read now, the write below says why.
        outcome.file.notice = refreshLayout().notice;
    }
    if (!unwritten_ && next_ < toVerify_.size()) {
        const std::string line(toVerify_[next_]);
        CheckedEntry entry = entryOf(line);
        if (taken)
            taken(entry);
        Result result{line, line}; // no answer says nothing about the entry: keep it
        try {
            const std::string resolved = hostLookup(lookup, entry.server);
            ++(resolved == entry.storedAddress ? counts_.correct : counts_.corrected);
            if (isRefusedAddress(resolved)) {
                entry.resolved = "Invalid!";
                ++counts_.invalid;
                result.replacement.reset();
            } else {
                entry.resolved = resolved;
                result.replacement = resolved + " " + entry.server;
            }
        } catch (const LookupError& error) {
            ++notChecked_;
            lastLookupFailure_ = error.what();
        } catch (const SettingsError& error) {
            outcome.file.failure = error.what();
            return outcome;
        }
        unwritten_ = std::move(result);
        outcome.entry = std::move(entry);
    }
    if (unwritten_) {
        const std::optional<std::string> notice = outcome.file.notice;
        outcome.file = writeResult();
        if (!outcome.file.notice)
            outcome.file.notice = notice;
    }
    outcome.complete = outcome.file.ok() && settled();
    return outcome;
}

std::string VerifyRun::closingMessage() const
{
    std::string message = "Verify Complete!";
    if (notChecked_ == 1)
        message += "\n1 entry could not be checked and was kept: " + lastLookupFailure_;
    else if (notChecked_ > 1)
        message += "\n" + std::to_string(notChecked_) + " entries could not be checked and were kept: "
                   + lastLookupFailure_;
    return message;
}

bool VerifyRun::FileIdentity::operator==(const FileIdentity& other) const
{
    return device == other.device && inode == other.inode && size == other.size
           && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

std::optional<VerifyRun::FileIdentity> VerifyRun::identityNow() const
{
    try {
        struct stat info{};
        if (::stat(hostsPath_().c_str(), &info) != 0)
            return std::nullopt;
        return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_ctim};
    } catch (const SettingsError&) {
        return std::nullopt;
    }
}

// Notes how the file looks after a write of the run's, so that the next
// check can tell, at the cost of a stat, whether anyone wrote since.
HostsChangeOutcome VerifyRun::written(HostsChangeOutcome outcome)
{
    lastWritten_ = outcome.ok() ? identityNow() : std::nullopt;
    return outcome;
}

// Where someone wrote to the file since the run last did, the entries still
// to check are taken from it as it is now.
HostsChangeOutcome VerifyRun::refreshLayout()
{
    if (lastWritten_ && identityNow() == lastWritten_)
        return {};
    return changeHostsFile(hostsPath_, [&](HostLines& read) -> LinesToWrite {
        if (!fileHoldsLayout(read)) {
            Layout layout = layoutOf(read);
            verified_ = std::move(layout.verified);
            toVerify_ = std::move(layout.toVerify);
            next_ = 0;
        }
        return std::nullopt;
    });
}

bool VerifyRun::fileHoldsLayout(const HostLines& read) const
{
    const HostLines& verified = verified_.lines();
    if (read.size() != verified.size() + entriesLeft())
        return false;
    return std::equal(verified.begin(), verified.end(), read.begin())
           && std::equal(toVerify_.begin() + static_cast<std::ptrdiff_t>(next_), toVerify_.end(),
                         read.begin() + static_cast<std::ptrdiff_t>(verified.size()));
}

// The file as someone else left it: the lines that match the entries still
// to check (as many of each as the run still has) wait, in the file's
// order; all others count as verified, in sorted order.
VerifyRun::Layout VerifyRun::layoutOf(HostLines& read) const
{
    std::unordered_map<std::string_view, std::size_t> waiting;
    for (std::size_t i = next_; i < toVerify_.size(); ++i)
        ++waiting[toVerify_[i]];
    Layout layout;
    HostLines others;
    for (std::size_t i = 0; i < read.size(); ++i) {
        const auto found = waiting.find(read[i]);
        if (found != waiting.end() && found->second > 0) {
            --found->second;
            layout.toVerify.append(read, i, i + 1);
        } else {
            others.append(read, i, i + 1);
        }
    }
    layout.verified.assign(std::move(others));
    return layout;
}

// Applies the waiting result to the file as it is now: its entry's line
// goes, its replacement joins the verified lines in their order. An entry
// that is no longer in the file stays out.
HostsChangeOutcome VerifyRun::writeResult()
{
    std::optional<Layout> relaid;
    std::optional<std::size_t> taken; // where the entry stands among the entries to check
    HostLines replacement;
    const HostsChangeOutcome outcome = changeHostsFile(hostsPath_, [&](HostLines& read) -> LinesToWrite {
        if (!fileHoldsLayout(read))
            relaid = layoutOf(read);
        const SortedHostList& verified = relaid ? relaid->verified : verified_;
        const HostLines& toVerify = relaid ? relaid->toVerify : toVerify_;
        const std::size_t next = relaid ? 0 : next_;
        for (std::size_t i = next; i < toVerify.size() && !taken; ++i)
            if (toVerify[i] == unwritten_->line)
                taken = i;

        std::vector<LineRun> runs;
        if (taken && unwritten_->replacement) {
            replacement = {*unwritten_->replacement};
            const std::size_t place = verified.placeOf(replacement[0]);
            runs = {verified.lines().run(0, place), replacement.run(), verified.lines().run(place)};
        } else {
            runs = {verified.lines().run()};
        }
        if (taken) {
            runs.push_back(toVerify.run(next, *taken));
            runs.push_back(toVerify.run(*taken + 1));
        } else {
            runs.push_back(toVerify.run(next));
        }
        return runs;
    });
    if (!outcome.ok())
        return written(outcome);
    if (relaid) {
        verified_ = std::move(relaid->verified);
        toVerify_ = std::move(relaid->toVerify);
        next_ = 0;
    }
    if (taken) {
        if (*taken == next_)
            ++next_;
        else
            toVerify_.erase(*taken);
        if (unwritten_->replacement)
            verified_.add(*unwritten_->replacement);
    }
    unwritten_.reset();
    return written(outcome);
}

HostsChangeOutcome VerifyRun::cancel()
{
    SortedHostList all;
    const HostsChangeOutcome outcome = changeHostsFile(hostsPath_, [&](HostLines& read) -> LinesToWrite {
        Layout layout = fileHoldsLayout(read) ? Layout{verified_, toVerify_, next_} : layoutOf(read);
        HostLines rest;
        bool taken = false;
        for (std::size_t i = layout.next; i < layout.toVerify.size(); ++i) {
            if (!taken && unwritten_ && layout.toVerify[i] == unwritten_->line) {
                taken = true;
                continue;
            }
            rest.append(layout.toVerify, i, i + 1);
        }
        if (taken && unwritten_->replacement)
            layout.verified.add(*unwritten_->replacement);
        layout.verified.merge(std::move(rest));
        all = std::move(layout.verified);
        return std::vector{all.lines().run()};
    });
    if (!outcome.ok())
        return written(outcome);
    verified_ = std::move(all);
    toVerify_ = {};
    next_ = 0;
    unwritten_.reset();
    return written(outcome);
}

} // namespace korv
