#pragma once
// Building blocks of the quick help, about and update windows: black
// windows, labels with a transparent background, plain command buttons, a
// label that can be clicked, and a modal box that Escape does not close.
#include <QColor>
#include <QDialog>
#include <QLabel>

class QPushButton;

namespace korv {

inline const QColor kLinkCyan(0, 255, 255);

void paintBlack(QWidget* widget);

// Makes a label one of the given colour on whatever lies behind it, its
// text on one line.
void setUpLabel(QLabel* label, const char* name, const QString& text, int left, int top, int width, int height,
                const QColor& colour, Qt::Alignment alignment);

template <typename Label = QLabel>
Label* infoLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
                 int height, const QColor& colour = Qt::white, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* label = new Label(parent);
    setUpLabel(label, name, text, left, top, width, height, colour, alignment);
    return label;
}

// Our fonts run a little wider than the ones the windows were laid out for:
// a label whose text would not fit its width gets its letters set closer
// (down to 85 %), so no text is cut off. Call once the fonts are set.
void fitLabelsToTheirWidth(QWidget& window);

QPushButton* infoButton(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                        int height);

// Reports a click: the left button pressed and let go over the label.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A modal box without a cancel button: Escape does nothing.
class ModalBox : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace korv
