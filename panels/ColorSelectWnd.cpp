/*
 * Runs a modal colour picker whose controls feed one current colour. A preset, the palette or the
 * R/G/B edits set m_color and pass through ApplyChosenColor, which stores it in the selected
 * favourite slot, updates the preview and switches seven-colour off. Picking a filled favourite
 * changes the preview but not m_color, so confirmation reads the colour back from the preview. The
 * palette document is loaded at window initialisation; changes to presets or favourites are copied
 * into it from the controls and saved at once.
 */
#include "panels/ColorSelectWnd.h"
#include "panels/WindowDpi.h"

#include "link/UserJsonFile.h"
#include "link/profile/ProfileJson.h"
#include "link/PrivateMessages.h"
#include "link/TextConvert.h"
#include "panels/ColorPaletteFile.h"

#include <cwctype>

using namespace DuiLib;
using namespace ColorPaletteFile;

namespace {

constexpr LPCTSTR kPresetPrefix = _T("color_option_");
constexpr LPCTSTR kFavouritePrefix = _T("collect_color_option_");
constexpr LPCTSTR kSevenColourImage = _T("common/base1.png");
constexpr DWORD kEmptySlotColour = 0xFFFFFFFF;

// "name_12" -> ("name_", 12); false without a number behind the last '_'.
bool SplitNumbered(std::wstring name, std::wstring* prefix, int* number)
{
    // Lower case lets the prefix be compared directly with the lower-case constants above, however
    // the skin spells the name.
    for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
    // Cutting at the last '_' keeps the two families apart: "collect_color_option_7" gives
    // "collect_color_option_" and 7, which does not equal the preset prefix.
    const size_t cut = name.find_last_of(L'_');
    if (cut == std::wstring::npos || cut + 1 >= name.size()) return false;
    for (size_t i = cut + 1; i < name.size(); ++i)
        if (!std::iswdigit(name[i])) return false;
    *prefix = name.substr(0, cut + 1);
    *number = _wtoi(name.c_str() + cut + 1);
    return true;
}

// An option paints a separate background while selected, so both colours are set; with only one,
// the slot would change colour when it is selected or released.
void ShowSlotColour(CControlUI* option, DWORD colour)
{
    option->SetBkColor(colour);
    if (auto* asOption = dynamic_cast<COptionUI*>(option)) asOption->SetSelectedBkColor(colour);
}

DWORD SelectedBkColour(CControlUI* option)
{
    auto* asOption = dynamic_cast<COptionUI*>(option);
    return asOption != nullptr ? asOption->GetSelectBkColor() : option->GetBkColor();
}

}  // namespace

// The palette's colour-changed notification is not in this map; Notify picks it out before the map
// is consulted.
DUI_BEGIN_MESSAGE_MAP(CColorSelectWnd, CSecondaryWnd)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, CColorSelectWnd::OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, CColorSelectWnd::OnItemSelect)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, CColorSelectWnd::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_WINDOWINIT, CColorSelectWnd::OnWindowInit)
DUI_ON_MSGTYPE(DUI_MSGTYPE_KILLFOCUS, CColorSelectWnd::OnKillFocus)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CHECKCLICK, CColorSelectWnd::OnCheckClick)
DUI_END_MESSAGE_MAP()

CColorSelectWnd::CColorSelectWnd() : m_userPath(UserPath()), m_defaultPath(DefaultPath()) {}

CColorSelectWnd::~CColorSelectWnd() = default;

LPCTSTR CColorSelectWnd::GetWindowClassName() const { return _T("ColorSelectWnd"); }

void CColorSelectWnd::OnFinalMessage(HWND) {}

CDuiString CColorSelectWnd::GetSkinFile() { return _T("PalletDialog.xml"); }

// Call this before the window initialises: OnWindowInit loads from these paths, and later saves go
// to the user path.
void CColorSelectWnd::SetPaletteFiles(std::wstring userPath, std::wstring defaultPath)
{
    m_userPath = std::move(userPath);
    m_defaultPath = std::move(defaultPath);
}

void CColorSelectWnd::InitWindow()
{
    FindCaptionButtons();
    m_pLaterBtn = m_pm.FindControl(_T("laterbtn"));
    // Stays null when the skin has no such palette control; OK then closes with kNoPalette.
    m_pPallet = dynamic_cast<CColorPaletteUI*>(m_pm.FindControl(_T("Pallet")));
}

CColorPaletteUI* CColorSelectWnd::Palette() { return m_pPallet; }

CControlUI* CColorSelectWnd::Preview() { return m_pm.FindControl(_T("color_show_btn")); }

CControlUI* CColorSelectWnd::Numbered(LPCTSTR prefix, int number)
{
    return m_pm.FindControl((std::wstring(prefix) + std::to_wstring(number)).c_str());
}

void CColorSelectWnd::OnWindowInit(TNotifyUI&)
{
    // Loading comes first because the two readers below work on this document. The colour and
    // seven-colour flag held so far are then shown again on the controls.
    m_palette = Load(m_userPath, m_defaultPath, &m_paletteFileWritable);
    SetColor(m_color);
    SetSevenColor(m_sevenColor);
    ReadPresets(m_palette);
    ReadFavourites(m_palette);
}

void CColorSelectWnd::SetColor(DWORD argb)
{
    if (CControlUI* preview = Preview()) {
        // The seven-colour image would cover the plain colour, so it is removed first.
        preview->SetBkImage(_T(""));
        preview->SetBkColor(argb);
    }
    if (CColorPaletteUI* palette = Palette()) palette->SetSelectColor(argb);
    m_color = argb;
    ShowComponents(argb);
}

void CColorSelectWnd::ShowComponents(DWORD argb)
{
    // Alpha is not shown: 0xFF3366CC fills the edits with 51, 102 and 204.
    const int components[] = {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                              static_cast<int>(argb & 0xFF)};
    const LPCTSTR edits[] = {_T("color_edit_r"), _T("color_edit_g"), _T("color_edit_b")};
    for (int i = 0; i < 3; ++i)
        if (CControlUI* edit = m_pm.FindControl(edits[i])) edit->SetText(std::to_wstring(components[i]).c_str());
}

void CColorSelectWnd::EnableSevenColor(int flag)
{
    auto* check = dynamic_cast<COptionUI*>(m_pm.FindControl(_T("7color")));
    CControlUI* layout = m_pm.FindControl(_T("7color_layout"));
    if (check != nullptr) {
        check->SetEnabled(flag != 0);
        // The second argument suppresses the selection notification, so clearing the check here
        // does not look like a choice by the user.
        if (flag == 0) check->Selected(false, false);
    }
    if (layout != nullptr) layout->SetVisible(flag != 0);
}

// Sets the flag, the check and the preview image together. The preview's background colour is left
// alone, so it shows again once the image is gone.
void CColorSelectWnd::SetSevenColor(int flag)
{
    m_sevenColor = flag;
    if (auto* check = dynamic_cast<COptionUI*>(m_pm.FindControl(_T("7color")))) check->Selected(flag != 0, false);
    if (CControlUI* preview = Preview()) preview->SetBkImage(flag != 0 ? kSevenColourImage : _T(""));
}

void CColorSelectWnd::ReadPresets(const Json::Value& file)
{
    // The skin's preset colours stay; only the selection comes from the file.
    const Json::Value& info = profile_json::Member(file, kInfo);
    const int stored = SlotIndexOf(profile_json::Member(info, "palletDialogcoloroption_selectitem"));
    // A missing or out-of-range index keeps the initial preset index of 4.
    if (stored >= 0) m_presetIndex = stored;
}

void CColorSelectWnd::ReadFavourites(const Json::Value& file)
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const Favourite favourite = FavouriteAt(file, slot);
        CControlUI* option = Numbered(kFavouritePrefix, slot);
        // A slot without a stored colour, or without a control in the skin, keeps its skin
        // appearance.
        if (!favourite.present || option == nullptr) continue;
        // Each stored slot starts out white, and only one with user data "1" then takes its colour
        // and loses its border. A stored colour without that mark is therefore not displayed.
        ShowSlotColour(option, kEmptySlotColour);
        option->SetUserData(favourite.userData.c_str());
        if (favourite.filled) {
            ShowSlotColour(option, favourite.colour);
            option->SetBorderSize(0);
        }
    }
    // The favourite chosen last time is not chosen again: the next colour fills no slot until one is picked.
    const Json::Value& info = profile_json::Member(file, kInfo);
    // Without this member the index keeps its initial 0, and slot 0 can take a colour once it is
    // selected.
    if (info.isObject() && info.isMember("palletDialogcollectcoloroption_selectitem")) m_favouriteIndex = -1;
}

// Returns a reference into m_palette, so what the callers change is what SavePalette writes.
Json::Value& CColorSelectWnd::PaletteInfo()
{
    return profile_json::ObjectMember(m_palette, kInfo);
}

// Records the background colour of every preset control found, not just the chosen one. A slot
// with no control in the skin is skipped and its entry left as it is.
void CColorSelectWnd::WritePresets()
{
    Json::Value& presets = profile_json::ArrayMember(PaletteInfo(), kPresets);
    for (int i = 0; i < kSlotCount; ++i)
        if (CControlUI* option = Numbered(kPresetPrefix, i))
            profile_json::ObjectElement(presets, i)["color"] = ColourText(option->GetBkColor());
    PaletteInfo()["palletDialogcoloroption_selectitem"] = m_presetIndex;
    SavePalette();
}

// Empty slots are saved too, with their current background and user data. Unless that data is "1"
// they come back as present but unfilled, and so white.
void CColorSelectWnd::WriteFavourites()
{
    Json::Value& favourites = profile_json::ArrayMember(PaletteInfo(), kFavourites);
    for (int i = 0; i < kSlotCount; ++i) {
        if (CControlUI* option = Numbered(kFavouritePrefix, i)) {
            Json::Value& entry = profile_json::ObjectElement(favourites, i);
            entry["color"] = ColourText(option->GetBkColor());
            entry["UserData"] = WideToUtf8(option->GetUserData().GetData());
        }
    }
    PaletteInfo()["palletDialogcollectcoloroption_selectitem"] = m_favouriteIndex;
    SavePalette();
}

bool CColorSelectWnd::SavePalette()
{
    // A file that could not be read at opening holds the user's palette, not the default shown: it is not
    // written in this opening, and the user hears that the change is not kept.
    if (!m_paletteFileWritable) return NoteUserFileSaved(m_userPath.c_str(), false);
    // m_palette already holds the change at this point, whether or not the save succeeds.
    return Save(m_userPath, m_palette);
}

// The common end of a preset, palette or edit choice; m_color must already hold the new colour.
// Callers update the R/G/B edits themselves.
void CColorSelectWnd::ApplyChosenColor()
{
    auto* favourite = dynamic_cast<COptionUI*>(Numbered(kFavouritePrefix, m_favouriteIndex));
    // A slot is filled only while it is both the remembered one and still selected. Index -1 means
    // that no slot has been picked yet, so the colour goes to the preview alone.
    if (m_favouriteIndex >= 0 && favourite != nullptr && favourite->IsSelected()) {
        ShowSlotColour(favourite, m_color);
        favourite->Selected(true, false);
        // The mark "1" is what makes the slot count as filled, both when it is picked again and
        // after a reload. It must be set before WriteFavourites, which copies it from the control.
        favourite->SetUserData(_T("1"));
        favourite->SetBorderSize(0);
        WriteFavourites();
    }
    if (CControlUI* preview = Preview()) preview->SetBkColor(m_color);
    // Choosing a single colour ends the seven-colour choice, and removing its image uncovers the
    // colour just set on the preview.
    SetSevenColor(0);
}

// Presets and favourites are told apart by the prefix of the sender's name, and its number becomes
// the remembered index. A preset becomes the current colour at once and also fills the selected
// favourite slot, if there is one.
void CColorSelectWnd::OnSelectChanged(TNotifyUI& msg)
{
    if (msg.pSender == nullptr) return;
    std::wstring prefix;
    int number = 0;
    if (!SplitNumbered(msg.pSender->GetName().GetData(), &prefix, &number)) return;
    if (prefix == kPresetPrefix) {
        m_presetIndex = number;
        WritePresets();
        // Uses the normal background rather than the selected one, the same colour that
        // WritePresets stores.
        m_color = msg.pSender->GetBkColor();
        if (CColorPaletteUI* palette = Palette()) palette->SetSelectColor(m_color);
        ApplyChosenColor();
        ShowComponents(m_color);
    } else if (prefix == kFavouritePrefix) {
        m_favouriteIndex = number;
        // Picking an empty slot only marks it as the target: nothing is saved or previewed. If
        // slot 3 is empty and picked, the next colour from a preset, the palette or the edits
        // fills it.
        if (_wcsicmp(msg.pSender->GetUserData().GetData(), L"1") != 0) return;
        // A filled slot shows its colour; the current colour follows the preview only at confirmation.
        WriteFavourites();
        // The sender may be painted in its selected state, so the selected background is the
        // colour the user sees.
        const DWORD colour = SelectedBkColour(msg.pSender);
        if (CControlUI* preview = Preview()) preview->SetBkColor(colour);
        SetSevenColor(0);
        if (CColorPaletteUI* palette = Palette()) palette->SetSelectColor(colour);
        ShowComponents(colour);
    }
}

int CColorSelectWnd::EditComponent(LPCTSTR name)
{
    CControlUI* edit = m_pm.FindControl(name);
    if (edit == nullptr) return 0;
    const std::wstring text = edit->GetText().GetData();
    // Digits only: anything else, an empty edit or a negative value counts as 0.
    long value = 0;
    // Traced: "300" reaches 256 and ends as 255, "12a" ends as 0, and "007" as 7, which is then
    // shown as "7".
    for (wchar_t c : text) {
        if (!std::iswdigit(c)) {
            value = 0;
            break;
        }
        value = value * 10 + (c - L'0');
        // Holding the value at 256 marks it as too large and keeps long input from overflowing:
        // one more digit gives at most 2569 before it is held again.
        if (value > 255) value = 256;
    }
    const int component = value > 255 ? 255 : static_cast<int>(value);
    // The edit is rewritten only when its text differs from the value used, so a proper number is
    // left untouched.
    if (text != std::to_wstring(component)) edit->SetText(std::to_wstring(component).c_str());
    return component;
}

// Leaving any one of the three edits rereads them all, since the colour is built from the three
// together. This happens whether or not the text changed, so a selected favourite is filled here
// too.
void CColorSelectWnd::OnKillFocus(TNotifyUI& msg)
{
    if (msg.pSender == nullptr) return;
    const CDuiString name = msg.pSender->GetName();
    if (name != _T("color_edit_r") && name != _T("color_edit_g") && name != _T("color_edit_b")) return;
    const int red = EditComponent(_T("color_edit_r"));
    const int green = EditComponent(_T("color_edit_g"));
    const int blue = EditComponent(_T("color_edit_b"));
    // Alpha is fixed at opaque: 51, 102 and 204 give 0xFF3366CC.
    m_color = 0xFF000000 | (static_cast<DWORD>(red) << 16) | (static_cast<DWORD>(green) << 8) | static_cast<DWORD>(blue);
    if (CColorPaletteUI* palette = Palette()) palette->SetSelectColor(m_color);
    ApplyChosenColor();
}

void CColorSelectWnd::OnCheckClick(TNotifyUI& msg)
{
    if (msg.pSender == nullptr || msg.pSender->GetName() != _T("7color")) return;
    auto* check = dynamic_cast<COptionUI*>(msg.pSender);
    // The check has already changed, so its state is read rather than set. Only the preview image
    // follows; m_color and the preview's background stay, and show again when the check is
    // cleared.
    m_sevenColor = check != nullptr && check->IsSelected() ? 1 : 0;
    if (CControlUI* preview = Preview()) preview->SetBkImage(m_sevenColor != 0 ? kSevenColourImage : _T(""));
}

void CColorSelectWnd::Notify(TNotifyUI& msg)
{
    // The null test matters because a notification without a sender would otherwise match a
    // missing palette.
    if (msg.sType == DUI_MSGTYPE_COLORCHANGED && msg.pSender == m_pPallet && m_pPallet != nullptr) {
        m_color = m_pPallet->GetSelectColor();
        ApplyChosenColor();
        ShowComponents(m_color);
    }
    // The base class gets every notification, including the colour change handled above, so that
    // the message map still runs.
    CSecondaryWnd::Notify(msg);
}

void CColorSelectWnd::OnClick(TNotifyUI& msg)
{
    if (msg.pSender == nullptr) return;
    const CDuiString name = msg.pSender->GetName();
    if (msg.pSender == m_pCloseBtn || msg.pSender == m_pLaterBtn) {
        // The value given to Close is what ShowModal returns to RunColorSelectWnd.
        Close(kClosed);
    } else if (OnCaptionButtonClick(msg.pSender)) {
        return;
    } else if (name == _T("okbtn")) {
        if (m_pPallet == nullptr) {
            Close(kNoPalette);
            return;
        }
        CControlUI* preview = Preview();
        // The preview is the one place that also holds a colour picked from a filled favourite.
        // Returning m_color as it stood would give back the colour chosen before that pick.
        m_color = preview != nullptr ? preview->GetBkColor() : 0;
        Close(kConfirmed);
    }
}

LRESULT CColorSelectWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // Left FALSE even for the two messages acted on here, so they continue to the usual
    // processing.
    bHandled = FALSE;
    if (uMsg == WM_DPICHANGED) {
        ApplyDpiChange(m_hWnd, m_pm, wParam, lParam);
    } else if (uMsg == UIMSG_LANGUAGE_CHANGED) {
        RedrawInNewLanguage();
    }
    return 0;
}

// Creation has to come first, since the calls after it work on the window and its controls. If it
// fails, neither output is touched.
bool RunColorSelectWnd(HWND owner, int dpi, DWORD colour, DWORD* chosen, HWND* openWindow)
{
    CColorSelectWnd window;
    if (window.Create(owner, _T("PalletDialog"), WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800, 572) == nullptr)
        return false;
    window.SetDPI(dpi);
    window.SetColor(colour);
    // The seven-colour check and its layout are switched off here, so this route offers plain
    // colours only.
    window.EnableSevenColor(0);
    window.CenterWindow();
    // Published before ShowModal, which does not return until the window has closed.
    if (openWindow != nullptr) *openWindow = window.GetHWND();
    const bool confirmed = window.ShowModal() == CColorSelectWnd::kConfirmed;
    if (openWindow != nullptr) *openWindow = nullptr;
    // The window object is a local that outlives its handle, so its colour can still be read here.
    // On any other result *chosen keeps the caller's value.
    if (confirmed && chosen != nullptr) *chosen = window.GetColor();
    return confirmed;
}
