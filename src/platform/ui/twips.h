#pragma once
// Twips (1/1440 inch) are the unit every window's layout is given in; the
// screen's logical dpi turns them into pixels (15 twips per pixel at 96 dpi).
class QWidget;

namespace korv {

double twipsPerPixelX();
double twipsPerPixelY();

int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);

// Places a control (left, top, width, height in twips, relative to its parent).
void placeInTwips(QWidget* widget, int left, int top, int width, int height);
// Gives a window a fixed client area of width x height twips.
void fixClientSizeInTwips(QWidget* window, int width, int height);

} // namespace korv
