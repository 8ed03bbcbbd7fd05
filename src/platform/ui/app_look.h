#pragma once
class QApplication;
class QLineEdit;
class QWidget;

namespace korv {

// The look every window shares: one style on every desktop, the 8.25-point
// sans-serif the layouts were drawn for, and the program icon.
void applyApplicationLook(QApplication& app);

// White text on a black ground, the colours of every window and its labels.
// Without fillBackground the widget shows its parent's ground (a transparent label).
void setWhiteOnBlack(QWidget* widget, bool fillBackground);

// A text box's colours on a black window: white text on black, never greyed
// when disabled, in a grey frame that sets the box off from the window.
void setTextBoxColours(QLineEdit* box);

} // namespace korv
