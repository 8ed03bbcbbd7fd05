/*
 * Builds what windows are made of: buttons and labels placed in twips, labels tightened to fit,
 * and a dialog that Escape leaves open. setUpLabel sets the text and format before placing and
 * then fitting, because the fit measures the label's sizeHint against the width that placeInTwips
 * gave it. fitLabelsToTheirWidth runs the same fit again over a window after its fonts change.
 */
#include "platform/ui/form_controls.h"

#include "platform/ui/twips.h"

#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace korv {

namespace {

// Takes Enter while it has the focus, as it takes Space. It never becomes
// the window's default button by having the focus, so Enter elsewhere in a
// window without one presses nothing.
class CommandButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Both Return and the keypad's Enter click the button and are not passed on, so the dialog
        // never sees them.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

} // namespace

QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption, int left, int top,
                           int width, int height)
{
    auto* button = new CommandButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    placeInTwips(button, left, top, width, height);
    return button;
}

void setUpLabel(QLabel* label, const char* name, const QString& text, int left, int top, int width, int height,
                const QColor& colour, Qt::Alignment horizontal)
{
    label->setText(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(horizontal | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    placeInTwips(label, left, top, width, height);
    fitLabelToWidth(label);
}

void fitLabelToWidth(QLabel* label)
{
    constexpr double kTightest = 85;
    QFont font = label->font();
    // Spacing goes back to 100 % first, so a label fitted earlier under another font or text is
    // measured at its natural width.
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    label->setFont(font);
    const int needed = label->sizeHint().width();
    if (needed <= label->width())
        return;
    // E.g. width 170 px and needed 200: 100 * 170 / 200 - 0.5 = 84.5, raised to the 85 % floor;
    // needed 180 gives 93.94 %. The 0.5 errs on the tight side.
    font.setLetterSpacing(QFont::PercentageSpacing, std::max(kTightest, 100.0 * label->width() / needed - 0.5));
    label->setFont(font);
    const int tightened = label->sizeHint().width();
    // At the chosen spacing the text may still be too wide, above all at the floor, so the label
    // grows to the right to its hint; it is never made narrower.
    if (tightened > label->width())
        label->resize(tightened, label->height());
}

void fitLabelsToTheirWidth(QWidget& window)
{
    // Word-wrapped labels and picture labels are skipped, since their width is not tied to one
    // line of text.
    for (QLabel* label : window.findChildren<QLabel*>())
        if (!label->wordWrap() && label->pixmap().isNull())
            fitLabelToWidth(label);
}

void NoEscapeDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Ignoring the key keeps QDialog's own handler, which would reject the dialog, from
        // running.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace korv
