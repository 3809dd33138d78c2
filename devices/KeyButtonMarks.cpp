/*
 * Recognises key buttons among general controls and moves the edit mark between them, toggling it
 * on the clicked one.
 */
#include "devices/KeyButtonMarks.h"

using DuiLib::CDeviceKeyButtonUI;

CDeviceKeyButtonUI* AsKeyButton(DuiLib::CControlUI* control)
{
    return control ? static_cast<CDeviceKeyButtonUI*>(control->GetInterface(_T("DeviceKeyButton"))) : nullptr;
}

bool MoveEditMark(const std::vector<DuiLib::CControlUI*>& buttons, int keyIndex, MarkOverlaySetter showOverlay)
{
    bool marked = false;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Other controls are skipped but still count as positions, so i remains the key index.
        CDeviceKeyButtonUI* button = AsKeyButton(buttons[i]);
        if (button == nullptr) continue;
        if (button->GetEditMark() == 0 && static_cast<int>(i) == keyIndex) {
            (button->*showOverlay)(0);
            button->SetEditMark(1);
            marked = true;
        } else if (button->GetEditMark() != 0) {
            (button->*showOverlay)(1);
            button->SetEditMark(0);
        }
    }
    return marked;
}
