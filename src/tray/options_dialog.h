#pragma once
// The options dialog: two start-up choices, written to the registry by Save.
// Each opening starts with both boxes clear; nothing reads the values back.
#include "platform/ui/form_controls.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace korv {

class Registry;

class OptionsD : public NoEscapeDialog {
    Q_OBJECT
public:
    explicit OptionsD(Registry& registry, QWidget* parent = nullptr);

    QPushButton* Save;
    QPushButton* Cancel;
    QCheckBox* Check1;
    QCheckBox* Check2;
    QGroupBox* Frame1;
    QPushButton* Defaults;

protected:

private:
    void buildControls();
    void applyEnablingRule();
    void Defaults_Click();
    void Save_Click();

    Registry& registry_;
};

} // namespace korv
