#pragma once
// Verify All's work on the table, apart from its window: the opening reads
// the hosts file; each check takes the next entry, looks its name up again
// and applies its result to the file as it is then; Cancel carries the
// entries not yet checked into the rebuilt list as they were read.
//
// The file holds, at every moment, the lines verified so far in sorted order,
// then the entries still to check in the order read, so it never lacks a
// line, whenever the run stops. What others write meanwhile is kept: a check
// that finds the file other than the run left it lays it out anew from what
// it holds then (a line someone added joins the sorted lines unchecked; an
// entry someone removed is not brought back).
#include "hosttable/hosts_file_change.h"
#include "hosttable/sorted_host_list.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>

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
    HostsChangeOutcome file;           // a failure: the run cannot go on; tell the user
    bool complete = false;             // every entry checked and the file holds them all
};

class VerifyRun {
public:
    // hostsPath gives the hosts file's path, asked anew for every use of the
    // file; checkSettings raises SettingsError when a setting the run needs
    // (the DNS servers) cannot be used. Either may raise SettingsError.
    explicit VerifyRun(HostsPath hostsPath, std::function<void()> checkSettings = {});

    // The opening. The fixed first lines seed Verified. Lines that will not be
    // looked up (those among the first three that are not fixed first lines,
    // and later lines that carry no host name, comments among them) join
    // Verified as read; the entries wait in file order. The file is written
    // once as the run now holds it. A failure means the run cannot start; the
    // file is then as it was.
    HostsChangeOutcome load();

    // Takes the next entry the file still holds, tells `taken` of it (the
    // window shows it while the lookup runs), looks it up and applies the
    // result to the file. A definite answer is counted: a refused address
    // drops the entry, any other puts it back with that address. A lookup
    // that failed is no answer: the entry goes back as read and nothing is
    // counted. A setting that cannot be used leaves the entry waiting. A
    // result that could not be written waits for the next write (another
    // check, or Cancel).
    CheckOutcome checkNext(HostLookup& lookup,
                           const std::function<void(const CheckedEntry&)>& taken = {});

    // Carries every entry not yet checked into Verified as read, with a
    // result still waiting to be written, and writes the file; called again
    // after a failure it writes again.
    HostsChangeOutcome cancel();

    std::size_t entriesLeft() const { return toVerify_.size() - next_; }
    // Nothing left to check or carry, and the file holds every line.
    bool settled() const { return entriesLeft() == 0 && !unwritten_; }
    const VerifyCounts& counts() const { return counts_; }
    // What the window says when every entry has been checked: "Verify
    // Complete!", and where lookups failed, how many entries could not be
    // checked and were kept, with the reason of the last failure.
    std::string closingMessage() const;
    const SortedHostList& Verified() const { return verified_; }

private:
    // What a check gave for an entry: its line, and what takes its place
    // (nothing: it goes).
    struct Result {
        std::string line;
        std::optional<std::string> replacement;
    };
    // The lines as the file holds them: verified, then toVerify from next.
    struct Layout {
        SortedHostList verified;
        HostLines toVerify;
        std::size_t next = 0;
    };

    // What tells one state of the file from another without reading it.
    struct FileIdentity {
        dev_t device;
        ino_t inode;
        off_t size;
        timespec changed;
        bool operator==(const FileIdentity& other) const;
    };

    HostsChangeOutcome refreshLayout();
    HostsChangeOutcome writeResult();
    HostsChangeOutcome written(HostsChangeOutcome outcome);
    std::optional<FileIdentity> identityNow() const;
    bool fileHoldsLayout(const HostLines& read) const;
    Layout layoutOf(HostLines& read) const;

    HostsPath hostsPath_;
    std::function<void()> checkSettings_;
    SortedHostList verified_; // as the file holds them: the lines verified so far
    HostLines toVerify_;      // the entries, in the file's order; those before next_ are taken
    std::size_t next_ = 0;
    std::optional<Result> unwritten_; // a check's result not in the file yet
    std::optional<FileIdentity> lastWritten_; // the file as this run last wrote it
    VerifyCounts counts_;
    std::size_t notChecked_ = 0;     // entries kept because their lookup failed
    std::string lastLookupFailure_;  // why the last of those failed
};

// An address a check does not keep: "0.0.0.0", "127.0.0.1" or the empty text.
bool isRefusedAddress(const std::string& address);

} // namespace korv
