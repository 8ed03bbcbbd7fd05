#pragma once
// Whether the program's windows show on the desktop's task list (the
// taskbar). On X11 a window kept off it carries _NET_WM_STATE_SKIP_TASKBAR;
// other platforms (offscreen) have no task list and nothing changes.
namespace korv {

// Applies to every window of the program that exists: one that is shown is
// changed at once, one that is hidden keeps the state for when it is shown.
void setTaskVisible(bool visible);

} // namespace korv
