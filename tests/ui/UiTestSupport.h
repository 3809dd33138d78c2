// Helpers for the UI layer's tests: a window built from an XML string that
// records its notifications, message pumping and mouse input.
#pragma once

#include "duilib/UIlib.h"
#include <string>
#include <vector>

namespace uitest {

using namespace DuiLib;

// The folder named by KESTRO_TEST_DATA, with a trailing backslash ("" when unset).
inline std::wstring TestDataFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"KESTRO_TEST_DATA", buffer, MAX_PATH);
    std::wstring folder(buffer, length < MAX_PATH ? length : 0);
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

// The skin folder of the source tree, beside the test data, with a trailing backslash.
inline std::wstring ShippedSkinFolder() { return TestDataFolder() + L"..\\skin\\"; }

// The UI library takes its resources from the files of the shipped skin, as the program's start-up points it.
inline void UseShippedSkin()
{
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceType(UILIB_FILE);
    CPaintManagerUI::SetResourcePath(ShippedSkinFolder().c_str());
}

struct Seen {
    std::wstring type;
    std::wstring sender;
    WPARAM wParam;
};

// Runs the message loop until the condition holds or the time is up.
template <typename Cond>
bool PumpUntil(Cond cond, DWORD timeoutMs = 2000)
{
    DWORD start = ::GetTickCount();
    MSG msg;
    while (!cond()) {
        if (::GetTickCount() - start > timeoutMs) return false;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (!CPaintManagerUI::TranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        if (!cond()) ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

inline void Pump(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

// A skinned window whose layout is the given XML text.
class XmlWindow : public WindowImplBase {
public:
    explicit XmlWindow(std::wstring xml) : m_xml(std::move(xml)) {}
    LPCTSTR GetWindowClassName() const override { return _T("UiTestWindow"); }
    CDuiString GetSkinFile() override { return m_xml.c_str(); }
    void Notify(TNotifyUI& msg) override
    {
        seen.push_back({ msg.sType.str(), msg.pSender ? msg.pSender->GetName().str() : L"", msg.wParam });
        WindowImplBase::Notify(msg);
    }
    CPaintManagerUI& pm() { return m_pm; }
    CControlUI* Find(LPCTSTR name) { return m_pm.FindControl(name); }

    int Count(const std::wstring& type, const std::wstring& sender = L"") const
    {
        int n = 0;
        for (auto& s : seen)
            if (s.type == type && (sender.empty() || s.sender == sender)) ++n;
        return n;
    }

    std::vector<Seen> seen;

private:
    std::wstring m_xml;
};

inline POINT Centre(CControlUI* c)
{
    RECT rc = c->GetPos();
    POINT pt = { (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 };
    return pt;
}

// A real click: mouse move, button down and up delivered to the window procedure.
inline void Click(HWND hwnd, POINT pt)
{
    LPARAM lp = MAKELPARAM(pt.x, pt.y);
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, lp);
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, lp);
}

// Reads one pixel (0xRRGGBB) of a control rendered off-screen.
class Snapshot {
public:
    Snapshot(CControlUI* root, RECT rc) : m_rc(rc)
    {
        m_bmp = CRenderEngine::GenerateBitmap(root->GetManager(), root, rc);
        DIBSECTION ds;
        if (m_bmp && ::GetObject(m_bmp, sizeof(ds), &ds) == sizeof(ds)) {
            m_bits = static_cast<const DWORD*>(ds.dsBm.bmBits);
            m_w = ds.dsBm.bmWidth;
            m_h = ds.dsBm.bmHeight < 0 ? -ds.dsBm.bmHeight : ds.dsBm.bmHeight;
        }
    }
    ~Snapshot() { if (m_bmp) ::DeleteObject(m_bmp); }
    bool ok() const { return m_bits != NULL; }
    DWORD At(int x, int y) const
    {
        int lx = x - m_rc.left, ly = y - m_rc.top;
        if (!m_bits || lx < 0 || ly < 0 || lx >= m_w || ly >= m_h) return 0xDEADBEEF;
        return m_bits[ly * m_w + lx] & 0xFFFFFF;
    }
    // Pixels inside r that differ from the given colour.
    int CountNot(RECT r, DWORD rgb) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (At(x, y) != rgb) ++n;
        return n;
    }

private:
    RECT m_rc;
    HBITMAP m_bmp = NULL;
    const DWORD* m_bits = NULL;
    int m_w = 0, m_h = 0;
};

} // namespace uitest
