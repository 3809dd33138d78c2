// CMainWnd: the commands of the key-assignment panel of the current keyboard or mouse page: saving the
// function built on the panel for the selected key, showing its default or its current function again,
// and passing the user's choices on the panel to the panel itself.
#include "app/MainWnd.h"

#include "app/KeyPages.h"
#include "app/devicepages/DevicePages.h"

using namespace DuiLib;

namespace {

// The key-assignment panel of the current page when that page is a keyboard's or a mouse's.
CKeySetControlUI* KeyPagePanel(CTolvarenUSBDevice* page)
{
    return AsKeyboardPage(page) != nullptr || AsMousePage(page) != nullptr ? KeySetPanelOf(page) : nullptr;
}

}  // namespace

bool CMainWnd::TakePanelKeyFunction()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CKeySetControlUI* panel = KeyPagePanel(page);
    if (panel == nullptr)
        return true;
    const KeyAssignmentEntry entry = panel->GetKeyFunction();
    const std::vector<KeyAssignmentEntry> before = KeyTableOf(page);
    auto* keyPage = dynamic_cast<CDevicePage*>(page);
    const DeviceHeldKeys heldBefore = keyPage != nullptr ? keyPage->HeldKeys() : DeviceHeldKeys();
    if (CTolvarenKeyboardDevice* keyboard = AsKeyboardPage(page))
        keyboard->SetSelectedKeyAssignment(entry);
    else
        AsMousePage(page)->SetSelectedKeyAssignment(entry);
    const int macros = UploadAssignedMacros(*page);
    if (macros > 0 || macros == kRefusedUnusableFile) {
        // The device cannot hold the macros the new function needs, or refused them: the key keeps its old
        // function, on the panel and in the profile, as the device keeps it; a key that played the device's
        // own macro still does.
        SetKeyTableOf(page, before);
        if (keyPage != nullptr) keyPage->RestoreHeldKeys(heldBefore);
        if (page->GetSelectedKey() >= 0 && page->GetSelectedKey() < static_cast<int>(before.size()))
            panel->SetKeyFunctions(before[static_cast<size_t>(page->GetSelectedKey())]);
        return false;
    }
    FillKeySetListOf(page);
    return true;
}

void CMainWnd::OnSaveKeyAssignment()
{
    if (!TakePanelKeyFunction())
        return;
    OnSaveKeyProfile();
    EnableKeySaveButtons(0, 0);
}

void CMainWnd::OnSaveKeyPanel()
{
    // A default the panel shows and nothing took yet is what the user saves; a key the device could not take
    // stays as it was, and the box said why.
    CKeySetControlUI* panel = KeyPagePanel(GetCurrentDevice());
    if (panel != nullptr && panel->ShowsUntakenDefault() && !TakePanelKeyFunction())
        return;
    OnSaveKeyProfile();
}

void CMainWnd::OnDefaultKeyAssignment()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    if (page == nullptr)
        return;
    if (CKeySetControlUI* panel = KeyPagePanel(page))
        panel->ShowDefaultKeyFunction();
    // A keyboard key takes its default at once; a mouse key waits for a save button.
    if (AsKeyboardPage(page) != nullptr)
        OnSaveKeyAssignment();
    EnableKeySaveButtons(0, 0);
}

void CMainWnd::OnCancelKeyAssignment()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    if (page == nullptr)
        return;
    if (CKeySetControlUI* panel = KeyPagePanel(page))
        panel->ShowCurrentKeyFunction();
    EnableKeySaveButtons(0, 1);
}

void CMainWnd::OnFunctionCheckChanged(int functionPage, bool selected)
{
    CKeySetControlUI* panel = KeyPagePanel(GetCurrentDevice());
    if (panel == nullptr)
        return;
    if (!selected) {
        // A click on the function already chosen: its page and what it holds stay, and so does its box.
        panel->SetFunctionSwitch(functionPage, true);
        return;
    }
    // The default row is a whole choice, with nothing to pick on its page: a save button takes it.
    if (functionPage == CKeySetControlUI::kPageDefault) {
        panel->ShowDefaultPage();
        EnableKeySaveButtons(0, 0);
        return;
    }
    panel->ResetControls();
    panel->SetFunctionSwitch(functionPage, true);
}

void CMainWnd::ShowPanelMacroList(bool show)
{
    if (CKeySetControlUI* panel = KeyPagePanel(GetCurrentDevice()))
        panel->ShowMacroList(show);
}

void CMainWnd::OnMacroOptionChosen(const CDuiString& text)
{
    if (CKeySetControlUI* panel = KeyPagePanel(GetCurrentDevice()))
        panel->SetMacroText(text.GetData());
}

void CMainWnd::OnCombinationKeyChanged(int n, bool selected)
{
    CKeySetControlUI* panel = KeyPagePanel(GetCurrentDevice());
    if (panel == nullptr)
        return;
    panel->SelectCombinationKey(n, selected);
    panel->SetKeyboardKeyText(_T(""));
    OnSaveKeyAssignment();
}

void CMainWnd::RefillPageKeyLists(int languageIndex)
{
    // Every page's key list and macro placeholder, shown or not, so a page shown later is in the language too.
    for (PageFamily family : {PageFamily::Mouse, PageFamily::Keyboard}) {
        for (CTolvarenUSBDevice* page : Pages().Pages(family)) {
            FillKeySetListOf(page);
            if (CKeySetControlUI* panel = KeySetPanelOf(page))
                panel->SetMacroPlaceholderLanguage(languageIndex);
        }
    }
}
