#include "info/info_controls.h"

#include "platform/twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace korv {

void paintBlack(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setUpLabel(QLabel* label, const char* name, const QString& text, int left, int top, int width, int height,
                const QColor& colour, Qt::Alignment alignment)
{
    label->setText(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    placeInTwips(label, left, top, width, height);
}

void fitLabelsToTheirWidth(QWidget& window)
{
    constexpr double kTightest = 85;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        if (needed <= label->width())
            continue;
        QFont font = label->font();
        font.setLetterSpacing(QFont::PercentageSpacing,
                              std::max(kTightest, 100.0 * label->width() / needed - 0.5));
        label->setFont(font);
    }
}

QPushButton* infoButton(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                        int height)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(name);
    placeInTwips(button, left, top, width, height);
    return button;
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ModalBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace korv
