#pragma once
class QWidget;

namespace korv {

class Desktop;

// Moves a window, before it is shown, to the middle of the desktop less the
// strip a panel reserves: the whole window, with the borders and caption the
// window manager puts round it. Only moves it: size, visibility and focus stay.
void CenterForm(QWidget& form);
void CenterForm(QWidget& form, const Desktop& desktop);

} // namespace korv
