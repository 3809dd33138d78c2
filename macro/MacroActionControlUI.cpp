#include "macro/MacroActionControlUI.h"

using namespace DuiLib;

namespace {

constexpr DWORD kSelectedTextColour = 0xFF9C89DA;
constexpr DWORD kNormalTextColour = 0xFFFFFFFF;

}  // namespace

CControlUI* CMacroActionControlUI::CreateControl() { return new CMacroActionControlUI; }

CMacroActionControlUI::~CMacroActionControlUI() = default;

LPCTSTR CMacroActionControlUI::GetClass() const { return _T("CMacroActionControlUI"); }

CLabelUI* CMacroActionControlUI::Label(CLabelUI*& cache, LPCTSTR name)
{
    if (cache == nullptr && GetManager() != nullptr)
        cache = dynamic_cast<CLabelUI*>(GetManager()->FindSubControlByName(this, name));
    return cache;
}

CControlUI* CMacroActionControlUI::Icon()
{
    if (m_icon == nullptr && GetManager() != nullptr)
        m_icon = GetManager()->FindSubControlByName(this, _T("macro_action_ico"));
    return m_icon;
}

void CMacroActionControlUI::SetKeyText(LPCTSTR textKey)
{
    if (CLabelUI* label = Label(m_keyText, _T("macro_action_key_text"))) label->SetText(textKey);
}

void CMacroActionControlUI::SetActionDown(bool down)
{
    m_down = down;
    if (CControlUI* icon = Icon()) {
        icon->SetTag(down ? 1 : 0);
        icon->SetBkImage(down ? _T("file='macro/macro_action_down_ico_normal.png'")
                              : _T("file='macro/macro_action_up_ico_normal.png'"));
    }
}

void CMacroActionControlUI::SetDelay(int milliseconds)
{
    CDuiString text;
    text.Format(_T("%dms"), milliseconds);
    if (CLabelUI* label = Label(m_delayText, _T("macro_action_delay_text"))) label->SetText(text);
}

CDuiString CMacroActionControlUI::GetDelayText()
{
    CLabelUI* label = Label(m_delayText, _T("macro_action_delay_text"));
    return label != nullptr ? label->GetText() : CDuiString();
}

void CMacroActionControlUI::SetSelected(bool on)
{
    const DWORD colour = on ? kSelectedTextColour : kNormalTextColour;
    if (CLabelUI* label = Label(m_keyText, _T("macro_action_key_text"))) label->SetTextColor(colour);
    if (CLabelUI* label = Label(m_delayText, _T("macro_action_delay_text"))) label->SetTextColor(colour);
    if (CControlUI* icon = Icon()) {
        const bool down = icon->GetTag() == 1;
        if (on)
            icon->SetBkImage(down ? _T("file='macro/macro_action_down_ico_select.png'")
                                  : _T("file='macro/macro_action_up_ico_select.png'"));
        else
            icon->SetBkImage(down ? _T("file='macro/macro_action_down_ico_normal.png'")
                                  : _T("file='macro/macro_action_up_ico_normal.png'"));
    }
}
