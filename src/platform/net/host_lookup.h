#pragma once
// The name-lookup control that Go and Verify All talk to. One lookup is four
// calls in a fixed order (see hostLookup below); the result read completes
// the lookup for the name written just before.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace korv {

// Raised by LookupResult when no definite answer could be had (no server
// reachable, time-out, server failure or refusal, a malformed reply), as
// opposed to a definite "no address". what() is one short sentence for the
// user saying why, without the name: "The DNS server 127.0.0.1:53 refused
// the query."
class LookupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HostLookup {
public:
    virtual ~HostLookup() = default;
    virtual void LookupName(const std::string& name) = 0;
    virtual void LookupFlag(bool flag) = 0;
    virtual void LookupMode(std::int16_t mode) = 0;
    // The address in dotted decimal, or "" when the name has no address.
    // Throws LookupError when no answer could be had, and lets SettingsError
    // through when the settings name no usable DNS server.
    virtual std::string LookupResult() = 0;
};

// The exchange every caller runs: name, flag true, mode 1, then the result.
std::string hostLookup(HostLookup& control, const std::string& name);

} // namespace korv
