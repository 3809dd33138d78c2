// Interim: the key-set side of the keyboard page until the key buttons and key tables are in the build.
#include "devices/TolvarenKeyboardDevice.h"

void CTolvarenKeyboardDevice::BindKeySetPanel() {}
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
