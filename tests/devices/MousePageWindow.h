// A window that shows one mouse model's device page from the shipped skin, configured as the main window
// configures it, and that routes the page's notifications through the main window's mouse-setting handlers.
// Input reaches it as real mouse and keyboard messages.
#pragma once

#include "MousePageFixture.h"

#include "app/mousesettings/MouseSettingHandlers.h"
#include "link/TextConvert.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/LightControlUI.h"
#include "panels/keyset/KeySetControlUI.h"
#include "duilib/UIlib.h"
#include "../ui/UiTestSupport.h"

#include <string>

namespace mousewindow {

using namespace DuiLib;

// The picture container the page binds by class name.
class SelectPanel : public CContainerUI {
public:
    LPCTSTR GetClass() const override { return _T("SelectPanel"); }
};

inline std::wstring SkinFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    GetEnvironmentVariableW(L"KESTRO_TEST_DATA", buffer, MAX_PATH);
    return std::wstring(buffer) + L"\\..\\skin\\";
}

inline void PrepareSkin()
{
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceType(UILIB_FILE);
    CPaintManagerUI::SetResourcePath(SkinFolder().c_str());
    CResourceManager::GetInstance()->LoadLanguage(_T("lan_en.xml"));
    // The key-assignment panel's own layout names its class.
    CControlFactory::GetInstance()->RegistControl(_T("CKeySetControlUI"), CKeySetControlUI::CreateControl);
}

using uitest::Pump;
using uitest::PumpUntil;

class MousePageWindow : public WindowImplBase {
public:
    explicit MousePageWindow(std::wstring layout) : m_layout(std::move(layout)) {}

    LPCTSTR GetWindowClassName() const override { return _T("KestroMousePageTest"); }
    CDuiString GetSkinFile() override { return m_layout.c_str(); }

    CControlUI* CreateControl(LPCTSTR tag) override
    {
        if (_tcsicmp(tag, _T("TolvarenMouseDevice")) == 0) return m_page = new CTolvarenMouseDevice;
        if (_tcsicmp(tag, _T("SelectPanel")) == 0) return new SelectPanel;
        if (_tcsicmp(tag, _T("DeviceKeyButton")) == 0) return CDeviceKeyButtonUI::CreateControl();
        // The panels as the main window creates them: the panel object, then its layout file inside it.
        if (_tcsicmp(tag, _T("DeviceProfile")) == 0) return CDeviceProfileUI::CreateControl();
        if (_tcsicmp(tag, _T("LightControl")) == 0) return CLightControlUI::CreateControl();
        if (_tcsicmp(tag, _T("KeySetControl")) == 0) return CKeySetControlUI::CreateControl();
        if (_tcsicmp(tag, _T("DeviceProfileUI")) == 0) return BuildPanelLayout(L"DeviceProfile.xml");
        if (_tcsicmp(tag, _T("LightSetControlUI")) == 0) return BuildPanelLayout(L"LightControl.xml");
        if (_tcsicmp(tag, _T("KeySetControlUI")) == 0) return BuildPanelLayout(L"KeySetControl.xml");
        return nullptr;
    }

    void Notify(TNotifyUI& msg) override
    {
        if (m_page != nullptr) {
            if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) mouse_settings::OnSelectChanged(*m_page, msg);
            else if (msg.sType == DUI_MSGTYPE_VALUECHANGED) mouse_settings::OnValueChanged(*m_page, msg);
            else if (msg.sType == DUI_MSGTYPE_MOVEVALUECHANGED) mouse_settings::OnMoveValueChanged(*m_page, msg);
            else if (msg.sType == DUI_MSGTYPE_KILLFOCUS) mouse_settings::OnKillFocus(*m_page, msg);
            else if (msg.sType == DUI_MSGTYPE_RETURN) mouse_settings::OnReturn(*m_page, msg);
            else if (msg.sType == DUI_MSGTYPE_CLICK) OnPageClick(msg);
        }
        WindowImplBase::Notify(msg);
    }

    CTolvarenMouseDevice* Page() const { return m_page; }
    CControlUI* Find(const wchar_t* name) { return m_pm.FindControl(name); }
    // The colour the stand-in for the colour window picks for a stage.
    DWORD chosenColor = 0xFF12A0C8;

private:
    CControlUI* BuildPanelLayout(const wchar_t* file)
    {
        CDialogBuilder builder;
        return builder.Create((std::wstring(L"XML\\CustomControlXML\\") + file).c_str(), nullptr, nullptr, &m_pm, nullptr);
    }

    void OnPageClick(TNotifyUI& msg)
    {
        std::wstring prefix;
        int number = 0;
        if (!SplitIndexedName(msg.pSender->GetName().GetData(), prefix, number)) return;
        if (prefix == L"DPI_color_option_") mouse_settings::SetStageColor(*m_page, number, chosenColor);
        // A button of the picture, on the key page: the main window selects it for editing.
        if (prefix == L"key_" && m_page->GetFunctionPage() == 2) m_page->SelectKey(number);
    }

    std::wstring m_layout;
    CTolvarenMouseDevice* m_page = nullptr;
};

using uitest::Centre;
inline void ClickAt(HWND window, POINT at) { uitest::Click(window, at); }

}  // namespace mousewindow
