#pragma once
// What every window is built from: command buttons and labels placed in
// twips, and dialogs that Escape does not close.
#include <QColor>
#include <QDialog>
#include <QLabel>

class QPushButton;

namespace korv {

// A command button: Space or Enter presses it while it has the focus. It is
// the window's default button (Enter anywhere else) only when made so.
QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption, int left, int top,
                           int width, int height);

// A label in the given colour on whatever lies behind it, its text plain
// and on one line, fitted to its width (see fitLabelToWidth).
void setUpLabel(QLabel* label, const char* name, const QString& text, int left, int top, int width, int height,
                const QColor& colour, Qt::Alignment horizontal);

template <typename Label = QLabel>
Label* formLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
                 int height, const QColor& colour = Qt::white, Qt::Alignment horizontal = Qt::AlignLeft)
{
    auto* label = new Label(parent);
    setUpLabel(label, name, text, left, top, width, height, colour, horizontal);
    return label;
}

// A colour must come before an alignment; this stops an alignment passed in
// the colour's place from turning silently into a colour.
template <typename Label = QLabel>
Label* formLabel(QWidget*, const char*, const QString&, int, int, int, int, Qt::AlignmentFlag) = delete;

// Places are given in twips for an 8.25-point UI font; the fonts found here
// may run a little wider. A label whose text would not fit gets its letters set closer (down to
// 85 %) and, if that is not enough, grows to the right, so no text is cut.
void fitLabelToWidth(QLabel* label);
// The same for every label of a window, after its fonts have changed.
void fitLabelsToTheirWidth(QWidget& window);

// A dialog without a cancel button: Escape does nothing.
class NoEscapeDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace korv
