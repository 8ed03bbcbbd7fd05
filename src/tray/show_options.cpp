/*
 * Runs the options dialog modally and centred, on a given registry or on a FileRegistry made for
 * the call.
 */
#include "tray/show_options.h"

#include "hosttable/main_form.h"
#include "platform/ui/center_form.h"
#include "platform/win32/file_registry.h"
#include "tray/options_dialog.h"

namespace korv {

void ShowOptions(MainForm& main)
{
    FileRegistry registry;
    ShowOptions(main, registry);
}

void ShowOptions(MainForm& main, Registry& registry)
{
    OptionsD dialog(registry, &main);
    CenterForm(dialog);
    dialog.exec();
}

} // namespace korv
