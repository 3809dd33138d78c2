// A window that holds one of the device page's panels, built from the program's own skin files the way the
// main window builds them: "LightControl"/"DeviceProfile" create the panel object, "LightSetControlUI"/
// "DeviceProfileUI" build the panel's layout file into it. What the main window does on a notification is
// played by onNotify, so tests drive the panels with real mouse and keyboard messages.
#pragma once

#include "panels/DeviceProfileUI.h"
#include "panels/LightControlUI.h"
#include "panels/MpDevicePowerUI.h"
#include "tests/ui/UiTestSupport.h"

#include "duilib/UIlib.h"

#include <functional>
#include <string>

namespace paneltest {

inline std::wstring SkinFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"KESTRO_TEST_DATA", buffer, MAX_PATH);
    std::wstring folder(buffer, length < MAX_PATH ? length : 0);
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder + L"..\\skin\\";
}

// Once per process: the skin folder and the English texts.
inline void PrepareSkin()
{
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    DuiLib::SetUiLogSink([](LPCTSTR line) { fwprintf(stderr, L"%ls\n", line); });
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    DuiLib::CPaintManagerUI::SetResourcePath(SkinFolder().c_str());
    DuiLib::CResourceManager::GetInstance()->LoadResource(_T("res.xml"), nullptr);
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(_T("lan_en.xml"));
}

class PanelWindow : public uitest::XmlWindow {
public:
    explicit PanelWindow(const wchar_t* body, int width = 460, int height = 780)
        : XmlWindow(L"<Window size=\"" + std::to_wstring(width) + L"," + std::to_wstring(height) +
                    L"\"><VerticalLayout bkcolor=\"#FF101010\">" + body + L"</VerticalLayout></Window>"),
          m_width(width), m_height(height)
    {
        PrepareSkin();
    }
    ~PanelWindow() override
    {
        if (hwnd != nullptr && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    }

    // Shows the window without activating it and waits for its first layout.
    bool Open()
    {
        hwnd = Create(nullptr, L"panel", WS_POPUP, 0, 40, 40, m_width, m_height);
        ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        return uitest::PumpUntil([&] { return Count(L"windowinit") > 0; }) && hwnd != nullptr;
    }

    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override
    {
        if (_tcsicmp(pstrClass, _T("LightControl")) == 0) return CLightControlUI::CreateControl();
        if (_tcsicmp(pstrClass, _T("DeviceProfile")) == 0) return CDeviceProfileUI::CreateControl();
        if (_tcsicmp(pstrClass, _T("CMpDevicePowerUI")) == 0) return CMpDevicePowerUI::CreateControl();
        if (_tcsicmp(pstrClass, _T("LightSetControlUI")) == 0) return BuildLayout(L"LightControl.xml", nullptr);
        if (_tcsicmp(pstrClass, _T("DeviceProfileUI")) == 0) return BuildLayout(L"DeviceProfile.xml", nullptr);
        if (_tcsicmp(pstrClass, _T("PowerPanel")) == 0) return BuildLayout(L"MpDevicePower.xml", this);
        return nullptr;
    }

    void Notify(DuiLib::TNotifyUI& msg) override
    {
        XmlWindow::Notify(msg);
        if (onNotify) onNotify(msg);
    }

    // A real click on the named control.
    void ClickOn(LPCTSTR name)
    {
        DuiLib::CControlUI* control = Find(name);
        if (control != nullptr) uitest::Click(hwnd, uitest::Centre(control));
        uitest::Pump(20);
    }

    // Opens the combo with a click and clicks item index in its drop-down.
    bool PickComboItem(LPCTSTR comboName, int index)
    {
        auto* combo = static_cast<DuiLib::CComboUI*>(Find(comboName));
        if (combo == nullptr) return false;
        uitest::Pump(30);  // a row that just appeared gets its place first
        uitest::Click(hwnd, uitest::Centre(combo));
        if (!combo->IsDropDownOpen()) return false;
        DuiLib::CControlUI* item = combo->GetItemAt(index);
        uitest::Pump(30);
        uitest::Click(item->GetManager()->GetPaintWindow(), uitest::Centre(item));
        return uitest::PumpUntil([&] { return !combo->IsDropDownOpen(); });
    }

    // Clicks into the edit and types text into its native window, replacing what it held.
    void TypeInto(LPCTSTR editName, const std::wstring& text)
    {
        DuiLib::CControlUI* edit = Find(editName);
        uitest::Click(hwnd, uitest::Centre(edit));
        HWND native = edit->GetNativeWindow();
        if (native == nullptr) return;
        ::SendMessageW(native, EM_SETSEL, 0, -1);
        ::SendMessageW(native, WM_CHAR, VK_BACK, 0);
        for (wchar_t c : text) ::SendMessageW(native, WM_CHAR, c, 0);
        uitest::Pump(20);
    }

    std::function<void(DuiLib::TNotifyUI&)> onNotify;
    HWND hwnd = nullptr;

private:
    DuiLib::CControlUI* BuildLayout(const wchar_t* file, DuiLib::IDialogBuilderCallback* callback)
    {
        DuiLib::CDialogBuilder builder;
        const std::wstring path = std::wstring(L"XML\\CustomControlXML\\") + file;
        return builder.Create(path.c_str(), nullptr, callback, &m_pm, nullptr);
    }

    int m_width;
    int m_height;
};

}  // namespace paneltest
