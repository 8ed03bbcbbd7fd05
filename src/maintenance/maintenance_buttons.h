#pragma once
// Main's "Verify &All" and "&View Sites" buttons, which open this subsystem's windows.
#include <functional>
#include <memory>

namespace korv {

class HostLookup;
class MainForm;
class MessageBox;

// Makes the lookup control a Verify All window uses for its run.
using LookupFactory = std::function<std::unique_ptr<HostLookup>()>;

// A lookup through the DNS servers of the settings, read anew at each lookup.
std::unique_ptr<HostLookup> settingsDnsLookup();

void connectMaintenanceButtons(MainForm& main, MessageBox& messages,
                               LookupFactory makeLookup = settingsDnsLookup);

} // namespace korv
