#pragma once
namespace korv {

class MainForm;

// Connects Main's Tray button to the tray form, which shows its icon in the
// desktop's notification area.
void connectTrayButton(MainForm& main);

} // namespace korv
