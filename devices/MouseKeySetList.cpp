// The mouse page's key-set list: one row per button with its name and function, the buttons' tips, the
// logo button's tip, the switch between the key-set and profile panels and the left/right exchange box.
#include "devices/TolvarenMouseDevice.h"

#include "devices/KeyButtonMarks.h"
#include "devices/KeyFunctionText.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/keyset/KeySetControlUI.h"

using DuiLib::CControlUI;
using DuiLib::CLabelUI;

namespace {

// The buttons' own names by key index.
const wchar_t* const kMouseKeyNameTable[] = {
    L"mouse_key_left",     L"mouse_key_right",    L"mouse_key_middle", L"mouse_key_forward",
    L"mouse_key_back",     L"mouse_key_DPI_add",  L"mouse_key_DPI_sub", L"mouse_key_DPI_loop",
    L"keyboard_key_GM",    L"mouse_key_M8_key",   L"mouse_key_fire_key",
};
// Taken from the array itself, so the bound KeyNameOf checks against follows the table when a name
// is added or removed.
constexpr int kMouseKeyNames = sizeof(kMouseKeyNameTable) / sizeof(kMouseKeyNameTable[0]);

constexpr int kRowHeight = 25;
// The two columns fit the list beside the settings pages (312 wide, less its scroll bar).
constexpr int kNameWidth = 120;
// Together with the name column this makes 120 + 180 = 300, which leaves 12 of the 312 for the
// scroll bar.
constexpr int kFunctionWidth = 180;
constexpr DWORD kNameColor = 0xFFFFFFFF;
constexpr DWORD kFunctionColor = 0xFF0099FF;
// Mode positions below this index m_modeNames; from here on they index m_customLightNames, counted
// from zero again.
constexpr int kBuiltInModes = 12;
constexpr int kKeySetWidth = 795;
constexpr int kProfileWidth = 1200;

// The label order is a contract: SetKeyButtonTip writes the name to child 0 and the function to
// child 1. A row starts hidden, so one added only to fill a gap stays unseen until its own key is
// given a text.
DuiLib::CListContainerElementUI* NewRow()
{
    auto* row = new DuiLib::CListContainerElementUI;
    row->SetFixedHeight(kRowHeight);
    auto* name = new CLabelUI;
    name->SetFixedWidth(kNameWidth);
    name->SetTextColor(kNameColor);
    auto* function = new CLabelUI;
    function->SetFixedWidth(kFunctionWidth);
    function->SetTextColor(kFunctionColor);
    function->SetTextStyle(function->GetTextStyle() | DT_END_ELLIPSIS);
    row->Add(name);
    row->Add(function);
    row->SetVisible(false);
    row->SetEnabled(false);
    return row;
}

// Only the low byte of the parameter is compared; higher bits make no difference to the match.
bool SameFunction(const KeyFunction& f, uint8_t type, uint8_t code, uint8_t parameter)
{
    return f.type == type && f.code == code && (f.parameter & 0xFF) == parameter;
}

}  // namespace

// Empties the list and lets SetKeyButtonTip add the rows again, one key at a time. A text of
// neither kind handled below leaves the button's earlier tip and caption as they were. Without the
// list control the buttons still get their texts.
void CTolvarenMouseDevice::FillKeySetList()
{
    auto* list = Find<DuiLib::CListUI>(L"device_setkeyinfo_list");
    if (list != nullptr) list->RemoveAll();
    for (int key = 0; key < static_cast<int>(m_keyTable.size()); ++key) {
        const KeyFunction& function = m_keyTable[key].current;
        const KeyFunctionText text = IsKeyboardKeyFunction(function)
                                         ? KeyboardKeyFunctionText(function, [this](const wchar_t* textKey) {
                                               return Translate(textKey);
                                           })
                                         : MouseKeyFunctionText(function, m_macroNames);
        if (text.kind == KeyFunctionText::Kind::TextKey)
            SetKeyButtonTip(key, Translate(text.text));
        else if (text.kind == KeyFunctionText::Kind::Literal)
            SetKeyButtonTip(key, text.text);
    }
    SetLogoButtonTip();
    if (list != nullptr) {
        list->SetVisible(true);
        list->Invalidate();
    }
}

std::wstring CTolvarenMouseDevice::KeyNameOf(int keyIndex)
{
    return keyIndex >= 0 && keyIndex < kMouseKeyNames ? Translate(kMouseKeyNameTable[keyIndex]) : std::wstring();
}

// Fills the button first and then copies its tip into the list row, so a key without a button gets
// no text in the list either.
void CTolvarenMouseDevice::SetKeyButtonTip(int keyIndex, const std::wstring& text)
{
    if (keyIndex < 0 || keyIndex >= static_cast<int>(m_keyButtons.size())) return;
    auto* button = dynamic_cast<DuiLib::CButtonUI*>(m_keyButtons[keyIndex]);
    if (button == nullptr) return;
    const std::wstring name = KeyNameOf(keyIndex);
    button->SetUserToolTitle(name.c_str());
    button->SetUserToolText(text.c_str());
    button->SetText(text.c_str());
    button->SetToolTip(text.c_str());

    // The row number must equal the key index, so missing rows are added up to it: with an empty
    // list and key 2, three rows are created, and rows 0 and 1 stay hidden until their own keys
    // are filled.
    auto* list = Find<DuiLib::CListUI>(L"device_setkeyinfo_list");
    if (list == nullptr) return;
    while (list->GetCount() <= keyIndex) list->Add(NewRow());
    auto* row = dynamic_cast<DuiLib::CContainerUI*>(list->GetItemAt(keyIndex));
    if (row == nullptr || row->GetCount() < 2) return;
    row->GetItemAt(0)->SetText(button->GetUserToolTitle());
    row->GetItemAt(1)->SetText(button->GetUserToolText());
    // A button the picture hides has no row either. Its own flag counts, not what the page shows now: a
    // page filled while another device's page is in front keeps its rows when it comes to the front.
    row->SetVisible(button->IsOwnVisible());
}

void CTolvarenMouseDevice::SetLogoButtonTip()
{
    auto* logo = dynamic_cast<DuiLib::CButtonUI*>(m_logoButton);
    if (logo == nullptr) return;
    logo->SetUserToolTitle(L"Logo");
    std::wstring text = Translate(L"Light_Set") + L"\n" + Translate(L"Overall_Light_Set");
    // This is a position in the mode list, not the device's mode code. Position 3 takes
    // m_modeNames[3], position 14 takes m_customLightNames[2]; one past both lists leaves just the
    // general text.
    const int mode = m_lightState.bytes[DeviceLightState::kMode];
    if (mode < kBuiltInModes) {
        if (mode < static_cast<int>(m_modeNames.size())) text += Translate(m_modeNames[mode]);
    } else if (mode - kBuiltInModes < static_cast<int>(m_customLightNames.size())) {
        text += m_customLightNames[mode - kBuiltInModes];
    }
    logo->SetUserToolText(text.c_str());
}

// Swaps the whole entries in the page's table only; handing the table to the profile or the mouse
// is left to the caller.
void CTolvarenMouseDevice::SwapLeftRightKeys()
{
    if (m_keyTable.size() >= 2) std::swap(m_keyTable[0], m_keyTable[1]);
}

void CTolvarenMouseDevice::RefreshLeftRightExchangeCheck()
{
    auto* box = Find<DuiLib::COptionUI>(L"left_right_key_exchange_checkbox");
    if (box == nullptr || m_keyTable.size() < 2) return;
    const KeyFunction& left = m_keyTable[0].current;
    const KeyFunction& right = m_keyTable[1].current;
    // 0x10/1 and 0x10/2 are the codes of key indexes 0 and 1 in kMouseKeyLayoutTable. Any other
    // pair, such as a macro on the left button, leaves the box as it stands. The second argument
    // keeps Selected from raising a selection event, as a user's click would.
    if (SameFunction(left, 0x10, 1, 0) && SameFunction(right, 0x10, 2, 0))
        box->Selected(false, false);
    else if (SameFunction(left, 0x10, 2, 0) && SameFunction(right, 0x10, 1, 0))
        box->Selected(true, false);
}

// Shows one of the two panels and hides the other; the device area shrinks from 1200 to 795 while
// the key-set panel is up.
void CTolvarenMouseDevice::ShowKeySetPanel(bool show)
{
    CControlUI* device = FindSubControl(_T("ms_device"));
    if (device == nullptr) return;
    // The key-set panel and the profile panel share the place beside the picture.
    if (CControlUI* keySet = FindSubControl(_T("KeySetUI"))) keySet->SetVisible(show);
    if (CControlUI* profile = FindSubControl(_T("DeviceProfileItem"))) profile->SetVisible(!show);
    device->SetFixedWidth(show ? kKeySetWidth : kProfileWidth);
}

// The panel opens before the index is checked, so an index outside the table still shows it, but
// without loading a key's functions.
void CTolvarenMouseDevice::SelectKey(int keyIndex)
{
    CTolvarenUSBDevice::SelectKey(keyIndex);
    auto* keySet = dynamic_cast<CKeySetControlUI*>(m_keySetPanel);
    if (keySet != nullptr) keySet->ShowKeySetLayout(true);
    ShowKeySetPanel(true);
    if (keyIndex < 0 || keyIndex >= static_cast<int>(m_keyTable.size())) return;
    // A second click on the marked button takes the mark off and closes the panel again.
    if (!MoveEditMark(m_keyButtons, keyIndex, &DuiLib::CDeviceKeyButtonUI::SetKeySetImageOff)) ShowKeySetPanel(false);
    if (keySet != nullptr) keySet->SetKeyFunctions(m_keyTable[static_cast<size_t>(keyIndex)]);
}

// Takes off every mark and goes back to the profile panel, unlike UnmarkKeyButtons, which leaves
// the panels alone.
void CTolvarenMouseDevice::ClearKeyButtonMarks()
{
    for (CControlUI* control : m_keyButtons) {
        if (DuiLib::CDeviceKeyButtonUI* button = AsKeyButton(control)) {
            button->SetKeySetImageOff(1);
            button->SetKeyUnsetImageOff(1);
            button->SetEditMark(0);
        }
    }
    ShowKeySetPanel(false);
}

// Leaves the edit marks in place, so a key being edited stays marked.
void CTolvarenMouseDevice::ResetKeyButtonMarks()
{
    for (CControlUI* control : m_keyButtons)
        if (DuiLib::CDeviceKeyButtonUI* button = AsKeyButton(control)) button->SetKeySetImageOff(1);
    RefreshLeftRightExchangeCheck();
}

void CTolvarenMouseDevice::UnmarkKeyButtons()
{
    for (CControlUI* control : m_keyButtons) {
        if (DuiLib::CDeviceKeyButtonUI* button = AsKeyButton(control)) {
            button->SetKeySetImageOff(1);
            button->SetEditMark(0);
        }
    }
}

void CTolvarenMouseDevice::SetOtherProfileKeyAssignments(std::vector<KeyAssignmentEntry> keys)
{
    m_otherKeyTable = std::move(keys);
    // Passes the member, since the parameter has already been moved from.
    m_profile.SetOtherKeyList(m_otherKeyTable);
}

void CTolvarenMouseDevice::SetSelectedKeyAssignment(KeyAssignmentEntry entry)
{
    const int key = GetSelectedKey();
    // No key selected, or one the table does not hold: nothing to overwrite.
    if (key < 0 || key >= static_cast<int>(m_keyTable.size())) return;
    m_keyTable[static_cast<size_t>(key)] = entry;
    // A held key keeps the mouse's own bytes in the next key-table upload, which would override
    // the new assignment; WriteMacros also refuses to upload while any key is held.
    m_heldKeys.Release(key);
    m_profile.SetKeyList(m_keyTable);
}
