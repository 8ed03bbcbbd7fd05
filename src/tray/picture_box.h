#pragma once
// A plain child window that reports mouse moves with the position in twips.
#include <QWidget>

namespace korv {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

signals:
    // Button: left 1, right 2, middle 4; Shift: Shift 1, Ctrl 2, Alt 4.
    void MouseMove(short Button, short Shift, float X, float Y);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

} // namespace korv
