/*
 * Lets the user edit four music-light styles on a working copy, m_styles, and gives them back only
 * on confirmation. RunMusicWnd creates the window, hands in the styles and blocks in the modal
 * loop; the window-init notification then fills the controls. From there each control writes into
 * the copy: a tab changes the selected style, a slider changes a colour of that style, and a name
 * edit stores its text when it loses focus. Missing layout controls raise MissingControls, which
 * the notification handlers catch and log.
 */
#include "panels/MusicWnd.h"

#include "link/DebugOutput.h"
#include "link/PrivateMessages.h"
#include "panels/WindowDpi.h"

#include <string>

using namespace DuiLib;

namespace {

constexpr UINT_PTR kStartTimer = 1;
constexpr const wchar_t* kMissingControlsText = L"GetAudioLightInfo control is NULL";

// The name a style gets back when the user empties its edit.
const wchar_t* const kDefaultStyleNames[AudioStyleInfo::kStyleCount] = {L"第一组", L"第二组", L"第三组", L"第四组"};

std::wstring Numbered(const wchar_t* stem, int number) { return stem + std::to_wstring(number); }

// 1-4 for "<stem>1" ... "<stem>4" (case ignored), else 0.
int StyleNumber(const CDuiString& name, const wchar_t* stem)
{
    for (int number = 1; number <= AudioStyleInfo::kStyleCount; ++number)
        if (name.CompareNoCase(Numbered(stem, number).c_str()) == 0) return number;
    return 0;
}

// The cast keeps the value because ShowStyles limits the sliders to 0-9.
uint8_t Level(CSliderUI* slider) { return static_cast<uint8_t>(slider->GetValue()); }

}  // namespace

DUI_BEGIN_MESSAGE_MAP(MusicWnd, CSecondaryWnd)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MusicWnd::OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, MusicWnd::OnItemSelect)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MusicWnd::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_WINDOWINIT, MusicWnd::OnWindowInit)
DUI_ON_MSGTYPE(DUI_MSGTYPE_VALUECHANGED, MusicWnd::OnValueChanged)
DUI_END_MESSAGE_MAP()

LPCTSTR MusicWnd::GetWindowClassName() const { return _T("MusicWnd"); }

// Deliberately empty: RunMusicWnd holds the object on its stack and still reads the styles from it
// after the window has ended, so it must not be deleted here.
void MusicWnd::OnFinalMessage(HWND) {}

CDuiString MusicWnd::GetSkinFile() { return _T("music.xml"); }

void MusicWnd::InitWindow() { FindCaptionButtons(); }

// Looks up only the controls not found yet, so it is cheap to call before every use. A control of
// the wrong type counts as missing, since dynamic_cast gives null for it.
bool MusicWnd::FindStyleControls()
{
    for (int i = 0; i < AudioStyleInfo::kStyleCount; ++i)
        if (m_pTabs[i] == nullptr)
            m_pTabs[i] = dynamic_cast<COptionUI*>(m_pm.FindControl(Numbered(L"audio_select_tab", i + 1).c_str()));
    if (m_pRedSlider == nullptr) m_pRedSlider = dynamic_cast<CSliderUI*>(m_pm.FindControl(_T("audio_r_slider")));
    if (m_pGreenSlider == nullptr) m_pGreenSlider = dynamic_cast<CSliderUI*>(m_pm.FindControl(_T("audio_g_slider")));
    if (m_pBlueSlider == nullptr) m_pBlueSlider = dynamic_cast<CSliderUI*>(m_pm.FindControl(_T("audio_b_slider")));
    for (COptionUI* tab : m_pTabs)
        if (tab == nullptr) return false;
    return m_pRedSlider != nullptr && m_pGreenSlider != nullptr && m_pBlueSlider != nullptr;
}

int MusicWnd::GetSelectedGroup()
{
    if (!FindStyleControls()) throw MissingControls();
    // Callers use the result as an index, so 0 stands in when no tab is selected.
    for (int i = 0; i < AudioStyleInfo::kStyleCount; ++i)
        if (m_pTabs[i]->IsSelected()) return i;
    return 0;
}

void MusicWnd::SetSliders(int red, int green, int blue)
{
    if (!FindStyleControls()) throw MissingControls();
    m_pRedSlider->SetValue(red);
    m_pGreenSlider->SetValue(green);
    m_pBlueSlider->SetValue(blue);
}

void MusicWnd::ShowStyleLevels(int style)
{
    // The style indexes the array unchecked, so callers must pass 0-3.
    const AudioStyleInfo::Colour& colour = m_styles.colours[style];
    SetSliders(colour.red, colour.green, colour.blue);
}

void MusicWnd::OnWindowInit(TNotifyUI&)
{
    // From here on SetMusicLightGroups updates the controls at once; before this it only stores
    // the styles, and this call shows them.
    m_shown = true;
    ShowStyles();
}

void MusicWnd::SetMusicLightGroups(const AudioStyleInfo& styles)
{
    m_styles = styles;
    if (m_shown) ShowStyles();
}

void MusicWnd::ShowStyles()
{
    // A layout without the style controls is a broken installation: the window stays empty rather than
    // letting the error run through the window procedure.
    try {
        if (!FindStyleControls()) throw MissingControls();
        for (CSliderUI* slider : {m_pRedSlider, m_pGreenSlider, m_pBlueSlider}) {
            // The range is set before ShowStyleLevels puts values in, so the levels land on the
            // 0-9 scale.
            slider->SetMinValue(0);
            slider->SetMaxValue(9);
        }
        // A stored index outside 0-3 shows the first style instead of reading past the tabs.
        const int selected = m_styles.selected < AudioStyleInfo::kStyleCount ? m_styles.selected : 0;
        m_pTabs[selected]->Selected(true);
        ShowStyleLevels(selected);
    } catch (const MissingControls&) {
        DebugOutput(kMissingControlsText);
    }
    // Stands outside the try block, so the names are filled in even when a tab or slider is
    // missing, and an absent edit is passed over.
    for (int i = 0; i < AudioStyleInfo::kStyleCount; ++i)
        if (CControlUI* edit = m_pm.FindControl(Numbered(L"audio_edit_name", i + 1).c_str()))
            edit->SetText(m_styles.names[i].c_str());
}

void MusicWnd::OnSelectChanged(TNotifyUI& msg)
{
    // The group's tab that lost the selection reports too; only the chosen one counts.
    auto* tab = dynamic_cast<COptionUI*>(msg.pSender);
    if (tab == nullptr || !tab->IsSelected()) return;
    const int number = StyleNumber(tab->GetName(), L"audio_select_tab");
    if (number == 0) return;
    // Tab names count from 1 and styles from 0, so "audio_select_tab3" selects style 2. The choice
    // is stored before the sliders are touched, so it holds even if one is missing.
    m_styles.selected = static_cast<uint8_t>(number - 1);
    try {
        ShowStyleLevels(number - 1);
    } catch (const MissingControls&) {
        DebugOutput(kMissingControlsText);
    }
}

void MusicWnd::OnValueChanged(TNotifyUI& msg)
{
    if (msg.pSender == nullptr) return;
    const CDuiString name = msg.pSender->GetName();
    try {
        // A slider carries no style of its own: its level goes to the style whose tab is selected
        // now. Each branch stores just the colour that changed, and other senders change nothing.
        const int style = GetSelectedGroup();
        AudioStyleInfo::Colour& colour = m_styles.colours[style];
        if (name.CompareNoCase(_T("audio_r_slider")) == 0)
            colour.red = Level(m_pRedSlider);
        else if (name.CompareNoCase(_T("audio_g_slider")) == 0)
            colour.green = Level(m_pGreenSlider);
        else if (name.CompareNoCase(_T("audio_b_slider")) == 0)
            colour.blue = Level(m_pBlueSlider);
    } catch (const MissingControls&) {
        DebugOutput(kMissingControlsText);
    }
}

void MusicWnd::OnNameKillFocus(TNotifyUI& msg)
{
    if (msg.pSender == nullptr) return;
    const int number = StyleNumber(msg.pSender->GetName(), L"audio_edit_name");
    if (number == 0) return;
    CDuiString text = msg.pSender->GetText();
    // An emptied edit gets its default name back, both on screen and in the stored style, so no
    // empty name is stored from here.
    if (text.IsEmpty()) {
        text = kDefaultStyleNames[number - 1];
        msg.pSender->SetText(text);
    }
    m_styles.names[number - 1] = text.GetData();
}

void MusicWnd::Notify(TNotifyUI& msg)
{
    // Losing focus has no entry in the message map above, so it is caught here before the base
    // class dispatches the rest.
    if (msg.sType == DUI_MSGTYPE_KILLFOCUS) OnNameKillFocus(msg);
    CSecondaryWnd::Notify(msg);
}

void MusicWnd::OnClick(TNotifyUI& msg)
{
    if (msg.pSender == nullptr) return;
    // A click that is neither close nor "okbtn" is passed on as a possible caption button.
    if (msg.pSender == m_pCloseBtn)
        Close(kClosed);
    else if (msg.pSender->GetName() == _T("okbtn"))
        Close(kConfirmed);
    else
        OnCaptionButtonClick(msg.pSender);
}

LRESULT MusicWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    bHandled = FALSE;
    if (uMsg == WM_TIMER && wParam == kStartTimer) {
        ::KillTimer(m_hWnd, kStartTimer);
    } else if (uMsg == WM_DPICHANGED) {
        // The message stays marked unhandled after this, as bHandled is still FALSE.
        ApplyDpiChange(m_hWnd, m_pm, wParam, lParam);
    } else if (uMsg == UIMSG_LANGUAGE_CHANGED) {
        RedrawInNewLanguage();
    }
    return 0;
}

bool RunMusicWnd(HWND owner, int dpi, AudioStyleInfo* styles, HWND* openWindow)
{
    // Lives on the stack for the whole modal run, which is why the window's end must not free it.
    MusicWnd window;
    if (window.Create(owner, _T("  "), WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 369, 276) == nullptr)
        return false;
    // DPI and styles are set before centring and before the loop starts. If creation failed,
    // neither *styles nor *openWindow has been touched.
    window.SetDPI(dpi);
    window.SetMusicLightGroups(*styles);
    window.CenterWindow();
    *openWindow = window.GetHWND();
    const bool confirmed = window.ShowModal() == MusicWnd::kConfirmed;
    *openWindow = nullptr;
    // Without confirmation the edits vanish with the window object, and the caller's styles stay
    // as they were.
    if (confirmed) *styles = window.GetMusicLightGroups();
    return confirmed;
}
