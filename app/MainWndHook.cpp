// CMainWnd: the hook messages and the key capture. The capture of one key for a key assignment runs from
// the focus of the key edit until that edit loses the focus, the window is deactivated or the page changes;
// a recording's hook events go to the current page's macro editor.
#include "app/MainWnd.h"

#include "app/DeviceHook.h"
#include "app/MacroPanels.h"
#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "panels/keytables/KeyFunctionTable.h"

using namespace DuiLib;

void CMainWnd::SetKeyCapture(bool start)
{
    if (start) {
        // A recording keeps its own hooks.
        if (m_macroRecording) return;
        m_keyCapturing = InstallHooks(HookMode::kSingleKey, true, true);
        return;
    }
    if (!m_keyCapturing) return;
    m_keyCapturing = false;
    if (!m_macroRecording) m_deviceHook.Unhook();
}

void CMainWnd::EndKeyCaptureIfRunning()
{
    if (m_keyCapturing) SetKeyCapture(false);
}

void CMainWnd::EndHookedInputOnHide()
{
    // The click that hid the window reached the recording through the mouse hook first: it is no part of
    // the macro.
    if (m_macroRecording)
        if (CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice())) panel->TakeBackEndingClick();
    // Ended as when the shown device goes away.
    if (m_macroRecording || m_keyCapturing) EndKeyCapture();
}

bool CMainWnd::OnKeyCaptureKillFocus(TNotifyUI& msg)
{
    if (msg.pSender == nullptr || msg.pSender->GetName().CompareNoCase(_T("keyset_keyboard_text_edit")) != 0)
        return false;
    OwnMessages::Send(m_hWnd, UIMSG_KEY_CAPTURE, 0, 0);
    OnSaveKeyAssignment();
    return true;
}

void CMainWnd::OnHookSingleKey(WPARAM, LPARAM lParam)
{
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CKeySetControlUI* panel = AsKeyboardPage(page) != nullptr || AsMousePage(page) != nullptr ? KeySetPanelOf(page) : nullptr;
    if (key == nullptr || panel == nullptr || key->scanCode > 0xFF) return;
    const int row = FindScanCodeRow(static_cast<uint8_t>(key->scanCode), (key->flags & LLKHF_EXTENDED) != 0);
    if (row < 0) return;
    const KeyFunction& captured = KeyFunctionTable.virtualKey.rows[row];

    KeyFunction function = panel->GetKeyFunction().current;
    function.type = KeyFunctionType::kKeyboardKey;
    if (row >= kFirstKeyRow) {
        // A key: combined with the modifier the panel has selected, if any.
        function.code = panel->GetCombinationKey() > 0 ? panel->GetKeyFunction().current.code : 0;
        function.parameter = captured.parameter;
        panel->SetKeyboardKeyText(KeyNameTable[row]);
    } else {
        // A modifier alone: its check box, its bit, no key.
        panel->SelectCombinationKey(row + 1, true);
        panel->GetKeyFunction();
        function.code = captured.code;
        function.parameter = 0;
        panel->SetKeyboardKeyText(_T(""));
    }
    panel->SetCurrentKeyFunction(function);
}

namespace {

using Recorder = void (CMacroControlUI::*)(WPARAM, LPARAM);

// A recording's hook event goes unchanged to the current page's macro editor; without one it is dropped.
void ForwardToMacroEditor(CTolvarenUSBDevice* page, Recorder recorder, WPARAM wParam, LPARAM lParam)
{
    if (CMacroControlUI* panel = MacroPanelOf(page)) (panel->*recorder)(wParam, lParam);
}

}  // namespace

// Each recording message has its handler; each handler hands the event to one recorder of the editor.
#define KESTRO_FORWARD_RECORDING(handler, recorder) \
    void CMainWnd::handler(WPARAM wParam, LPARAM lParam) \
    { \
        ForwardToMacroEditor(GetCurrentDevice(), &CMacroControlUI::recorder, wParam, lParam); \
    }

KESTRO_FORWARD_RECORDING(OnHookKeyMacro, OnRecordKeyAppend)
KESTRO_FORWARD_RECORDING(OnHookKeyMacroPrevious, OnRecordKeyInsertBefore)
KESTRO_FORWARD_RECORDING(OnHookKeyMacroLater, OnRecordKeyInsertAfter)
KESTRO_FORWARD_RECORDING(OnHookKeyMacroSingle, OnRecordKeyReplace)
KESTRO_FORWARD_RECORDING(OnHookMouseMacro, OnRecordMouseAppend)
KESTRO_FORWARD_RECORDING(OnHookMouseMacroPrevious, OnRecordMouseInsertBefore)
KESTRO_FORWARD_RECORDING(OnHookMouseMacroLater, OnRecordMouseInsertAfter)
KESTRO_FORWARD_RECORDING(OnHookMouseMacroSingle, OnRecordMouseReplace)

#undef KESTRO_FORWARD_RECORDING
