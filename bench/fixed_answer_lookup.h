#pragma once
#include "generated_hosts.h"
#include "platform/net/host_lookup.h"

namespace korv::bench {

// Every name resolves at once to the same address, so a Verify All check puts
// its entry back (the dearer path) and only the table work is timed.
class FixedAnswerLookup : public HostLookup {
public:
    void LookupName(const std::string&) override {}
    void LookupFlag(bool) override {}
    void LookupMode(std::int16_t) override {}
    std::string LookupResult() override { return kLookupAddress; }
};

} // namespace korv::bench
