/*
 * Builds the options dialog at fixed twip positions, white on black, and wires its buttons.
 * Defaults ticks both boxes. Save passes each box as 0 or 1 to saveOptions and closes with accept,
 * while Cancel rejects. The second box is enabled only while the first is ticked.
 */
#include "tray/options_dialog.h"

#include "platform/ui/twips.h"
#include "tray/options_save.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>

namespace korv {

namespace {

std::int16_t valueOf(const QCheckBox* box)
{
    // Ticked gives 1 and clear gives 0, the 16-bit values saveOptions takes.
    return box->isChecked() ? 1 : 0;
}

} // namespace

OptionsD::OptionsD(Registry& registry, QWidget* parent)
    : NoEscapeDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , registry_(registry)
{
    setObjectName("OptionsD");
    setWindowTitle("Korvalind Options");
    fixClientSizeInTwips(this, 4770, 1995);
    // White text on black for the frame and the boxes, which take it from
    // here (grey while disabled); the buttons keep the system's colours.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    // This grey shows Check2 as disabled while Check1 is clear.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    setPalette(palette);
    setAutoFillBackground(true);

    buildControls();
    connect(Check1, &QCheckBox::toggled, this, &OptionsD::applyEnablingRule);
    connect(Defaults, &QPushButton::clicked, this, &OptionsD::Defaults_Click);
    connect(Save, &QPushButton::clicked, this, &OptionsD::Save_Click);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // toggled fires only on a change, so the rule is applied once here. Both boxes start clear, so
    // Check2 starts disabled.
    applyEnablingRule();
    Save->setFocus();
}

void OptionsD::buildControls()
{
    // The frame first, so the boxes drawn over it stay on top.
    Frame1 = new QGroupBox("Korvalind Options", this);
    Frame1->setObjectName("Frame1");
    placeInTwips(Frame1, 120, 240, 3375, 1575);

    const auto button = [this](const char* name, int top) {
        // All three buttons share the left edge 3720 and the size 975 by 375 twips; only the top
        // differs.
        return commandButton(this, name, name, 3720, top, 975, 375);
    };
    Save = button("Save", 240);
    Cancel = button("Cancel", 720);
    Defaults = button("Defaults", 1440);

    Check1 = new QCheckBox("Start with Windows ", this);
    Check1->setObjectName("Check1");
    placeInTwips(Check1, 360, 600, 2175, 255);
    Check2 = new QCheckBox("and minimised.", this);
    Check2->setObjectName("Check2");
    placeInTwips(Check2, 600, 840, 2415, 255);

    // The focus order is Save, Cancel, Check1, Check2, Defaults, which is not the on-screen
    // top-to-bottom order.
    setTabOrder(Save, Cancel);
    setTabOrder(Cancel, Check1);
    setTabOrder(Check1, Check2);
    setTabOrder(Check2, Defaults);
}

void OptionsD::applyEnablingRule()
{
    Check2->setEnabled(valueOf(Check1) == 1);
}

void OptionsD::Defaults_Click()
{
    // When Check1 was clear, ticking it fires toggled, which enables Check2 before Check2 is
    // ticked.
    Check1->setChecked(true);
    Check2->setChecked(true);
}

void OptionsD::Save_Click()
{
    // Check2's state is saved even while it is disabled.
    saveOptions(registry_, valueOf(Check1), valueOf(Check2));
    accept();
}

} // namespace korv
