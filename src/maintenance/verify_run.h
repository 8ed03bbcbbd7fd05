#pragma once
// Verify All's work on the table, apart from its window: the opening reads
// the hosts file; each check takes the next entry, looks its name up again
// and rewrites the file; Cancel carries the entries not yet checked into the
// rebuilt list as they were read. Every rewrite writes every line: the lines
// verified so far, then those still to check, so the file on disk never
// lacks a line, whenever the run stops.
#include "hosttable/hosts_file.h"
#include "hosttable/sorted_host_list.h"
#include "maintenance/failure_text.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace korv {

class HostLookup;

struct VerifyCounts {
    std::size_t total = 0;     // entries to look up, fixed at the opening
    std::size_t correct = 0;   // the stored address was the resolved one
    std::size_t corrected = 0; // the resolved address differed
    std::size_t invalid = 0;   // the resolved address was refused
};

// What the window shows of an entry: before its lookup the name and the
// stored address, afterwards also what was resolved.
struct CheckedEntry {
    std::string server;        // the host name
    std::string storedAddress; // the address the file gave it
    std::string resolved;      // the new address, "Invalid!", or empty when no answer came
};

struct CheckOutcome {
    std::optional<CheckedEntry> entry; // none when no entry was checked
    FailureText failure;               // the run cannot go on: tell the user
    bool complete = false;             // every entry checked and the file holds them all
};

class VerifyRun {
public:
    // hostsPath gives the hosts file's path, asked anew for every use of the
    // file; it may raise SettingsError.
    explicit VerifyRun(std::function<std::string()> hostsPath);

    // The opening. The fixed first lines seed Verified. Lines that will not be
    // looked up (those among the first three that are not fixed first lines,
    // and later lines that carry no host name, comments among them) join
    // Verified as read; the entries wait in file order. The file is written
    // once as the run now holds it. A failure means the run cannot start; the
    // file is then as it was.
    FailureText load();

    // The entry the next check takes, as the window shows it before the lookup.
    std::optional<CheckedEntry> nextEntry() const;

    // Takes the next entry, looks it up and rewrites the file. A definite
    // answer is counted: a refused address drops the entry, any other puts it
    // back with that address. A lookup that failed is no answer: the entry goes
    // back as read and nothing is counted. A setting that cannot be used
    // leaves the entry waiting. With no entry left it only rewrites.
    CheckOutcome checkNext(HostLookup& lookup);

    // Carries every entry not yet checked into Verified as read, then rewrites
    // the whole file; called again after a failure it writes again.
    FailureText cancel();

    std::size_t entriesLeft() const { return toVerify_.size() - next_; }
    // Nothing left to check or carry, and the file holds every line.
    bool settled() const { return entriesLeft() == 0 && fileHoldsVerified_; }
    const VerifyCounts& counts() const { return counts_; }
    const SortedHostList& Verified() const { return verified_; }

private:
    FailureText rewrite();

    std::function<std::string()> hostsPath_;
    HostLines toVerify_; // the entries read, in file order; those before next_ are taken
    std::size_t next_ = 0;
    SortedHostList verified_;
    VerifyCounts counts_;
    bool fileHoldsVerified_ = false;
};

// An address a check does not keep: "0.0.0.0", "127.0.0.1" or the empty text.
bool isRefusedAddress(const std::string& address);

} // namespace korv
