#pragma once
// What the quick help, about and update windows add to the common controls:
// the link colour and a label that can be clicked.
#include "platform/ui/form_controls.h"

#include <QColor>
#include <QLabel>

namespace korv {

inline const QColor kLinkCyan(0, 255, 255);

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

} // namespace korv
