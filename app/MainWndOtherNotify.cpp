// CMainWnd: the notifications besides clicks, selections and sliders: the pointer over the drop-down lists
// and the macro action rows, list activation, colour palettes, the root's resize, the macro-name check and
// the focus of the key-capture edit; and the drop-down forwarders and the closing of the secondary windows.
#include "app/MainWnd.h"

#include "app/NotifyEvent.h"
#include "app/PagePanels.h"
#include "devices/TolvarenMouseDevice.h"
#include "macro/MacroActionControlUI.h"
#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "link/TextConvert.h"

#include <regex>
#include <string>

using namespace DuiLib;

namespace {

// Characters a macro name may not hold: it becomes a file name and a key of the macro list.
const std::regex kForbiddenInMacroName("[<>:\" /\\\\|?#%&*=]", std::regex::ECMAScript);

// Null for no page, for a page of another kind and for an object that is not of the mouse class,
// so callers need a single test.
CTolvarenMouseDevice* AsMouse(CTolvarenUSBDevice* page)
{
    return page != nullptr && page->GetDeviceKind() == kPageKindMouse ? dynamic_cast<CTolvarenMouseDevice*>(page)
                                                                       : nullptr;
}

}  // namespace

void CMainWnd::OnMouseLeaveItem(TNotifyUI& msg) { SetPointerOutsideFlags(msg, 1); }
void CMainWnd::OnMouseEnterItem(TNotifyUI& msg) { SetPointerOutsideFlags(msg, 0); }

// Keeps one flag per drop-down list: 1 when the pointer has left its parts, 0 when it is over one
// of them. Moving from the opener to an item sets 1 on the leave and 0 again on the enter, so the
// last notification decides. Names that belong to no list are then tried as parts of a macro
// action row.
void CMainWnd::SetPointerOutsideFlags(TNotifyUI& msg, int outside)
{
    if (msg.pSender == nullptr)
        return;
    struct DropDownList {
        // A pointer to member lets one loop set whichever flag the matching row names.
        int CMainWnd::*flag;
        LPCTSTR itemPrefix;
        LPCTSTR opener;
        LPCTSTR list;
        LPCTSTR leaveOnly;  // a name that only sets the flag, never clears it
    };
    static const DropDownList lists[] = {
        {&CMainWnd::m_outsideRateList, _T("rate_option_item_"), _T("rate_option"), _T("rate_option_list_layout"),
         nullptr},
        {&CMainWnd::m_outsideStabilizationList, _T("stabilization_option_item_"), _T("stabilization_option"),
         _T("stabilization_option_list_layout"), nullptr},
        {&CMainWnd::m_outsideLodList, _T("LOD_option_item_"), _T("LOD_option"), _T("LOD_option_list_layout"),
         nullptr},
        {&CMainWnd::m_outsideSleepList, _T("sleep_option_item_"), _T("sleep_option"),
         _T("sleep_option_list_layout"), nullptr},
        {&CMainWnd::m_outsideLanguageList, _T("language_option_item_"), _T("language_option"),
         _T("language_option_list_layout"), _T("language_option_list_item_layout")},
    };
    const CDuiString name = msg.pSender->GetName();

    std::wstring prefix;
    int n = 0;
    // List items carry a number after their prefix: "rate_option_item_2" splits into
    // "rate_option_item_" and 2. Only the prefix picks the flag; the number is not used.
    if (SplitIndexedName(name.GetData(), prefix, n)) {
        for (const DropDownList& list : lists) {
            if (_wcsicmp(prefix.c_str(), list.itemPrefix) == 0) {
                this->*list.flag = outside;
                break;
            }
        }
    }

    for (const DropDownList& list : lists) {
        // Leaving language_option_list_item_layout sets its flag to 1, but entering it matches
        // nothing here and leaves the flag as it was.
        if (name.CompareNoCase(list.opener) == 0 || name.CompareNoCase(list.list) == 0 ||
            (list.leaveOnly != nullptr && outside == 1 && name.CompareNoCase(list.leaveOnly) == 0)) {
            this->*list.flag = outside;
            return;
        }
    }
    // Hover is the reverse of outside: entering (0) gives 1, leaving (1) gives 0.
    const int hover = outside == 0 ? 1 : 0;
    if (name.CompareNoCase(_T("MacroActionControlItemLayout")) == 0) {
        SetMacroActionHover(TagOf(ParentOf(msg.pSender)), hover);
    } else if (CMacroActionControlUI::IsPartName(name)) {
        // A part lies one level deeper than the row's layout, hence the extra step up to the
        // control with the tag.
        SetMacroActionHover(TagOf(ParentOf(ParentOf(msg.pSender))), hover);
    }
}

void CMainWnd::OnItemClick(TNotifyUI&) {}

// Activation opens the same menu as a right click on the list itself, so the selected action stays
// selected.
void CMainWnd::OnItemActivate(TNotifyUI& msg)
{
    if (msg.pSender != nullptr && msg.pSender->GetName().CompareNoCase(_T("macro_action")) == 0)
        ShowMacroActionMenu(msg);
}

// Only the two light palettes have a row for this type; for other senders the call returns false,
// which is ignored here.
void CMainWnd::OnColorChanged(TNotifyUI& msg) { OnProfileOrLightNotify(msg); }

void CMainWnd::OnWindowSize(TNotifyUI& msg)
{
    // Size changes of other controls must not clear the flag.
    if (msg.pSender != nullptr && msg.pSender->GetName().CompareNoCase(_T("root")) == 0)
        m_displayChanged = 0;
}

// Runs after the edit already holds the new text, so a bad name is undone rather than prevented.
// An empty name contains no forbidden character and passes.
void CMainWnd::OnTextChanged(TNotifyUI& msg)
{
    if (msg.pSender == nullptr || msg.pSender->GetName().CompareNoCase(_T("macro_name_edit")) != 0)
        return;
    // The pattern works on bytes. All the characters it forbids are ASCII, and UTF-8 uses no ASCII
    // byte inside a longer sequence, so a letter such as é cannot match by accident.
    const std::string text = WideToUtf8(msg.pSender->GetText().GetData());
    if (!std::regex_search(text, kForbiddenInMacroName))
        return;
    CTolvarenUSBDevice* page = GetCurrentDevice();
    if (page == nullptr)
        return;
    if (page->GetDeviceKind() == kPageKindKeyboard || page->GetDeviceKind() == kPageKindMouse)
        RestoreMacroNameByTag(*page, TagOf(ParentOf(ParentOf(msg.pSender))));
    // Shown for a page of any kind, also where no name was restored.
    ShowMessageBar(_T("message_text_31"), true);
}

void CMainWnd::OnControlSetFocus(TNotifyUI& msg)
{
    if (msg.pSender != nullptr && msg.pSender->GetName().CompareNoCase(_T("keyset_keyboard_text_edit")) == 0)
        OwnMessages::Send(m_hWnd, UIMSG_KEY_CAPTURE, 1, 0);
}

// Despite the name, show is passed on, so true opens the list and false closes it. The four
// forwarders stand for the rate, stabilization, LOD and sleep lists in that order, and do nothing
// when the current page is not a mouse's.
void CMainWnd::CloseDropDown1(bool show, RECT anchor)
{
    if (CTolvarenMouseDevice* mouse = AsMouse(GetCurrentDevice()))
        mouse->ShowRateOptionList(show, anchor);
}

void CMainWnd::CloseDropDown2(bool show, RECT anchor)
{
    if (CTolvarenMouseDevice* mouse = AsMouse(GetCurrentDevice()))
        mouse->ShowStabilizationOptionList(show, anchor);
}

void CMainWnd::CloseDropDown3(bool show, RECT anchor)
{
    if (CTolvarenMouseDevice* mouse = AsMouse(GetCurrentDevice()))
        mouse->ShowLodOptionList(show, anchor);
}

void CMainWnd::CloseDropDown4(bool show, RECT anchor)
{
    if (CTolvarenMouseDevice* mouse = AsMouse(GetCurrentDevice()))
        mouse->ShowSleepOptionList(show, anchor);
}

// All the handles are collected before the first window is closed, and SendMessage returns only
// after a window has handled WM_CLOSE. Closing one may therefore take down another further along,
// which is why IsWindow is asked again just before each send.
void CMainWnd::CloseHelperWindows()
{
    // The update window stays: it may be in the middle of writing firmware.
    for (HWND window : {SettingsWindowToClose(), MessageBoxWindow(), m_hAboutWnd, m_hColorWnd, m_hMusicWnd})
        if (window != nullptr && ::IsWindow(window))
            ::SendMessageW(window, WM_CLOSE, 0, 0);
}
