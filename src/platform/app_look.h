#pragma once
class QApplication;

namespace korv {

// The look every window shares: one style on every desktop, the 8.25-point
// sans-serif the layouts were drawn for, and the program icon.
void applyApplicationLook(QApplication& app);

} // namespace korv
