#pragma once
// Verify All's work on the table, apart from its window: the opening reads the
// hosts file and deletes it; each check takes the next entry, looks its name up
// again and rewrites the file from the lines verified so far; Cancel carries
// the entries not yet checked back as they were read.
#include "hosttable/hosts_file.h"
#include "hosttable/sorted_host_list.h"
#include "maintenance/write_failure.h"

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

// What the window shows of the entry a check took.
struct CheckedEntry {
    std::string server;        // the host name
    std::string storedAddress; // the address the file gave it
    std::string resolved;      // the new address, "Invalid!", or empty when no answer came
};

struct CheckOutcome {
    std::optional<CheckedEntry> entry; // none when no entry was left to check
    WriteFailure writeFailure;
    bool complete = false; // every entry checked and the file holds them all
};

class VerifyRun {
public:
    // hostsPath gives the hosts file's path; asked anew for every use of the file.
    explicit VerifyRun(std::function<std::string()> hostsPath);

    // The opening. The fixed first lines seed Verified. Lines that will not be
    // looked up (those among the first three that are not fixed first lines,
    // and later lines that carry no host name, comments among them) join
    // Verified as read; the entries wait in file order.
    void load();

    // Takes the next entry, looks it up and rewrites the file. A definite
    // answer is counted: a refused address drops the entry, any other puts it
    // back with that address. A lookup that failed is no answer: the entry goes
    // back as read and nothing is counted. With no entry left it only rewrites.
    CheckOutcome checkNext(HostLookup& lookup);

    // Carries every entry not yet checked into Verified as read, then rewrites
    // the whole file; called again after a failure it writes again.
    WriteFailure cancel();

    std::size_t entriesLeft() const { return toVerify_.size() - next_; }
    // Nothing left to check or carry, and the file holds every line.
    bool settled() const { return entriesLeft() == 0 && fileHoldsVerified_; }
    const VerifyCounts& counts() const { return counts_; }
    const SortedHostList& Verified() const { return verified_; }

private:
    WriteFailure rewrite();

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
