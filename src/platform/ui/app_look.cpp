/*
 * Gives every window the same look: one style, font and icon for the whole application, and
 * palettes set per widget for white-on-black windows and text boxes. applyApplicationLook works on
 * the application once; the other two change only the widget passed in.
 */
#include "platform/ui/app_look.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLineEdit>
#include <QStyleFactory>
#include <QWidget>

namespace korv {

void applyApplicationLook(QApplication& app)
{
    // One fixed style is used whatever the desktop's own theme, so palettes set below are drawn
    // the same way everywhere.
    app.setStyle(QStyleFactory::create("Fusion"));
    QFont font;
    // Narrow sans-serifs first: captions are placed for a small 8.25-point UI font.
    font.setFamilies({"MS Sans Serif", "Liberation Sans", "Nimbus Sans", "DejaVu Sans"});
    font.setPointSizeF(8.25);
    app.setFont(font);

    QIcon icon;
    // Several sizes let the icon be drawn at the size each place asks for.
    for (const char* file : {":/korvalind-icon-16.png", ":/korvalind-icon-32.png", ":/korvalind-icon.png"})
        icon.addFile(file);
    app.setWindowIcon(icon);
}

void setWhiteOnBlack(QWidget* widget, bool fillBackground)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(fillBackground);
}

void setTextBoxColours(QLineEdit* box)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Window, QColor(192, 192, 192)); // the frame is drawn a shade darker
    box->setPalette(palette);
}

} // namespace korv
