// Interim: the panel side of the keyboard page until the panels are in the build.
#include "devices/TolvarenKeyboardDevice.h"

void CTolvarenKeyboardDevice::BindPanels() {}
void CTolvarenKeyboardDevice::ResetSelectedProfile() {}
void CTolvarenKeyboardDevice::ShowLightInPanel() {}
void CTolvarenKeyboardDevice::ShowMeasuredMacroDelay() {}
void CTolvarenKeyboardDevice::FillKeySetList() {}
void CTolvarenKeyboardDevice::SetKeyButtonTip(int, const std::wstring&) {}
void CTolvarenKeyboardDevice::ClearKeyButtonMarks() {}
void CTolvarenKeyboardDevice::MarkReassignedKeys() {}
void CTolvarenKeyboardDevice::SelectKey(int keyIndex) { CTolvarenUSBDevice::SelectKey(keyIndex); }
void CTolvarenKeyboardDevice::SelectSecondKey(int keyIndex) { CTolvarenUSBDevice::SelectSecondKey(keyIndex); }
std::wstring CTolvarenKeyboardDevice::FunctionTextOf(const KeyFunction&, bool* hasText)
{
    *hasText = false;
    return std::wstring();
}
