#pragma once
#include "hosttable/main_form.h"
#include "recording_message_box.h"
#include "scripted_lookup.h"
#include "test_settings.h"

namespace korv::test {

// The main window, started as the program starts it, in a private settings
// folder, with a lookup and message box that only record.
struct StartedMainWindow {
    TestSettings settings;
    ScriptedLookup lookup;
    RecordingMessageBox box;
    MainForm main{lookup, box};
    StartedMainWindow() { main.Form_Load(); }
};

} // namespace korv::test
