/*
 * Runs one lookup through the control in its required order and returns the result.
 */
#include "platform/net/host_lookup.h"

namespace korv {

std::string hostLookup(HostLookup& control, const std::string& name)
{
    control.LookupName(name);
    control.LookupFlag(true);
    control.LookupMode(1);
    return control.LookupResult();
}

} // namespace korv
