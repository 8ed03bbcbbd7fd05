#pragma once
// Opens the options dialog over the main window and returns when it has
// closed. No control of the program opens it.
namespace korv {

class MainForm;
class Registry;

// The registry is the store in the settings folder.
void ShowOptions(MainForm& main);
void ShowOptions(MainForm& main, Registry& registry);

} // namespace korv
