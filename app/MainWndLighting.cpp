// CMainWnd: the lighting controls of a device page. Each forwarder reads the new value from the page's
// lighting panel, changes one field of the page's light or music-light setting, saves the profile and
// applies the lighting, so every change reaches the profile file and the device at once.
#include "app/MainWnd.h"
#include "devices/TolvarenMouseDevice.h"

#include "app/KeyPages.h"
#include "app/PagePanels.h"
#include "app/lighting/PageLightSetting.h"

#include <cstring>
#include <cwchar>
#include <string>

using namespace DuiLib;

namespace {

// Moves the setting to the page as three 32-bit words holding the struct's raw bytes, so
// AudioLightInfo must stay plain data of at most 12 bytes and its field order decides which word a
// value lands in.
void StoreAudioLightInfo(CTolvarenUSBDevice& page, const AudioLightInfo& info)
{
    // Zeroed first, so that bytes the struct does not fill reach the page as 0.
    uint32_t words[3] = {};
    std::memcpy(words, &info, sizeof(info));
    page.SetAudioLightInfo(words[0], words[1], words[2]);
}

// A colour edit's text as a component: empty counts as 0, anything above 255 as 255.
int ColourComponent(const CDuiString& text)
{
    if (text.IsEmpty())
        return 0;
    // Text that does not start with a number gives 0, and a number too long for a long is held at
    // its limit by wcstol, so it still ends as 255. "300" gives 255, "-5" gives 0 and "12ab" gives
    // 12.
    const long value = std::wcstol(text.GetData(), nullptr, 10);
    return value < 0 ? 0 : value > 255 ? 255 : static_cast<int>(value);
}

CDuiString Decimal(int value) { return CDuiString(std::to_wstring(value).c_str()); }

void ShowRgbTexts(CLightControlUI& panel, const LightInfo& info)
{
    panel.SetRedText(Decimal(info.red));
    panel.SetGreenText(Decimal(info.green));
    panel.SetBlueText(Decimal(info.blue));
}

// Packs the colour for the palette with full alpha: red 255, green 128, blue 0 becomes 0xFFFF8000.
DWORD ArgbOf(const LightInfo& info)
{
    return 0xFF000000u | static_cast<DWORD>(info.red) << 16 | static_cast<DWORD>(info.green) << 8 | info.blue;
}

// The reverse of ArgbOf: each cast keeps the low byte, so 0xFF3366CC gives 0x33, 0x66 and 0xCC and
// the alpha is dropped. Choosing one colour also ends the multicolour setting, which is why
// callers clear the panel's seven-colour box afterwards.
void SetRgb(LightInfo& info, DWORD argb)
{
    info.red = static_cast<uint8_t>(argb >> 16);
    info.green = static_cast<uint8_t>(argb >> 8);
    info.blue = static_cast<uint8_t>(argb);
    info.multiColor = 0;
}

// How a forwarder changes the light setting.
struct LightChange {
    // The preset colours, the KWPB mode and the custom group pass false and leave the synchronised
    // lighting as it is.
    bool leaveSync = true;       // the page leaves the synchronised lighting
    bool applyLighting = true;   // ApplyProfileLighting after saving
};

}  // namespace

namespace {

// Runs the shared steps of a light-setting forwarder: change (which may touch the panel) edits a copy of
// the page's setting; between saving and the settings block afterSave may update the panel.
template <typename Change, typename AfterSave>
void ChangeLight(CTolvarenUSBDevice& page, int screenWidth, int screenHeight, LightChange how, Change change,
                 AfterSave afterSave)
{
    // Comes before the setting is stored and applied, so the page is already out of the
    // synchronised lighting when its own goes out.
    if (how.leaveSync)
        page.CommandChannel().SetSyncLighting(false);
    // A copy: the page's setting stays untouched until StoreLightSetting, and fields that change
    // does not write keep their values.
    LightInfo info = page.CurrentLightInfo();
    change(info);
    StoreLightSetting(page, info);
    page.SaveProfile();
    if (how.applyLighting)
        page.ApplyProfileLighting();
    // Gets the setting exactly as stored, and runs even when the lighting is not applied.
    afterSave(info);
    WrittenBy(page, page.WriteSettingsBlock(0, 0, 1, screenWidth, screenHeight));
}

// For forwarders whose panel is already up to date by the time the profile is saved.
void NoPanelUpdate(const LightInfo&) {}

}  // namespace

void CMainWnd::OnLightModeSelect()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CLightControlUI* panel = page != nullptr ? LightPanelOf(*page) : nullptr;
    if (panel == nullptr)
        return;
    const int mode = panel->GetLightMode();
    // A negative mode means there is no choice to store; cast to a byte, -1 would be saved as mode
    // 255.
    if (mode < 0)
        return;
    ChangeLight(*page, m_screenWidth, m_screenHeight, {}, [&](LightInfo& info) {
        panel->SelectLightMode(mode);
        info.mode = static_cast<uint8_t>(mode);
    }, NoPanelUpdate);
}

void CMainWnd::OnLightBrightnessChanged()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CLightControlUI* panel = page != nullptr ? LightPanelOf(*page) : nullptr;
    if (panel == nullptr)
        return;
    // Read before ChangeLight, so the panel and the stored setting get the same number. The
    // setting keeps one byte, which holds 0 to 255; 256 would be stored as 0.
    const int value = panel->GetBrightness();
    ChangeLight(*page, m_screenWidth, m_screenHeight, {}, [&](LightInfo& info) {
        panel->SetBrightness(value);
        info.brightness = static_cast<uint8_t>(value);
    }, NoPanelUpdate);
}

void CMainWnd::OnLightSpeedChanged()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CLightControlUI* panel = page != nullptr ? LightPanelOf(*page) : nullptr;
    if (panel == nullptr)
        return;
    const int value = panel->GetSpeed();
    ChangeLight(*page, m_screenWidth, m_screenHeight, {}, [&](LightInfo& info) {
        panel->SetSpeed(value);
        info.speed = static_cast<uint8_t>(value);
    }, NoPanelUpdate);
}

void CMainWnd::OnLightDirection(int direction)
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CLightControlUI* panel = page != nullptr ? LightPanelOf(*page) : nullptr;
    if (panel == nullptr)
        return;
    // The direction comes from the caller, not from the panel, so the panel is told here and needs
    // no update after saving.
    panel->SetDirection(direction);
    ChangeLight(*page, m_screenWidth, m_screenHeight, {}, [&](LightInfo& info) {
        info.direction = static_cast<uint8_t>(direction);
    }, NoPanelUpdate);
}

void CMainWnd::OnSevenColorCheck()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CLightControlUI* panel = page != nullptr ? LightPanelOf(*page) : nullptr;
    if (panel == nullptr)
        return;
    const int flag = panel->IsSevenColor() ? 1 : 0;
    ChangeLight(*page, m_screenWidth, m_screenHeight, {}, [&](LightInfo& info) {
        panel->SetSevenColor(flag);
        info.multiColor = static_cast<uint8_t>(flag);
    }, NoPanelUpdate);
}

void CMainWnd::OnKWPBModeSelect()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CLightControlUI* panel = page != nullptr ? LightPanelOf(*page) : nullptr;
    // A panel is only looked up for an existing page, so once the panel is known to be there, page
    // can be dereferenced for the keyboard check.
    if (panel == nullptr || page->GetDeviceKind() != kPageKindKeyboard)
        return;
    const int mode = panel->GetKWPBMode();
    if (mode < 0)
        return;
    ChangeLight(*page, m_screenWidth, m_screenHeight, {false, true}, [&](LightInfo& info) {
        panel->SelectKWPBMode(mode);
        info.kwpbMode = static_cast<uint8_t>(mode);
    }, NoPanelUpdate);
}

void CMainWnd::OnCustomLightModeSelect()
{
    CTolvarenKeyboardDevice* keyboard = AsKeyboardPage(GetCurrentDevice());
    CLightControlUI* panel = keyboard != nullptr ? LightPanelOf(*keyboard) : nullptr;
    if (panel == nullptr)
        return;
    // Only 0 to kCustomLightGroupCount - 1 names a group; anything else leaves the page, the
    // profile and the device alone.
    const int group = panel->GetCustomMode();
    if (group < 0 || group >= kCustomLightGroupCount)
        return;
    keyboard->SelectCustomLightGroup(group);
    // The group's colours are the device's, not an effect: nothing to apply until they are reloaded.
    ChangeLight(*keyboard, m_screenWidth, m_screenHeight, {false, false},
                [&](LightInfo& info) { info.customGroup = static_cast<uint8_t>(group); }, NoPanelUpdate);
    // Last, when the new group is selected on the page and saved, so the colours reloaded are
    // those of the new group.
    WrittenBy(*keyboard, keyboard->ReloadCustomLightColors());
}

// Sends the fill straight to the keyboard: no light setting changes and no profile is saved. Any
// lit other than 0 lights the LEDs, and a page that is not a keyboard's is left alone.
void CMainWnd::OnCustomFillButton(int lit)
{
    if (CTolvarenKeyboardDevice* keyboard = AsKeyboardPage(GetCurrentDevice()))
        WrittenBy(*keyboard, keyboard->FillAllLeds(lit != 0));
}

void CMainWnd::OnLightPaletteColor()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CLightControlUI* panel = page != nullptr ? LightPanelOf(*page) : nullptr;
    if (panel == nullptr)
        return;
    // Taken once, so the stored components, the edits and the colour button all show the same
    // colour.
    const DWORD colour = panel->GetPaletteColor();
    ChangeLight(*page, m_screenWidth, m_screenHeight, {}, [&](LightInfo& info) { SetRgb(info, colour); },
                [&](const LightInfo& info) {
                    ShowRgbTexts(*panel, info);
                    panel->SetSevenColor(0);
                    panel->SetColorButtonColor(colour);
                });
}

void CMainWnd::OnLightPresetColor(int n)
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CLightControlUI* panel = page != nullptr ? LightPanelOf(*page) : nullptr;
    if (panel == nullptr)
        return;
    // Unlike a palette colour, a preset keeps the synchronised lighting, and afterwards the
    // palette follows the colour instead of the colour button.
    const DWORD colour = panel->GetPresetColor(n);
    ChangeLight(*page, m_screenWidth, m_screenHeight, {false, true}, [&](LightInfo& info) { SetRgb(info, colour); },
                [&](const LightInfo& info) {
                    ShowRgbTexts(*panel, info);
                    panel->SetSevenColor(0);
                    panel->SetPaletteColor(colour);
                });
}

namespace {

// The colour-edit forwarders: component 0, 1, 2 is red, green, blue.
void OnLightColourEdited(CTolvarenUSBDevice* page, int component, int screenWidth, int screenHeight)
{
    CLightControlUI* panel = page != nullptr ? LightPanelOf(*page) : nullptr;
    if (panel == nullptr)
        return;
    // The component also indexes a three-entry array below, so callers must pass 0, 1 or 2.
    const CDuiString text = component == 0 ? panel->GetRedText() : component == 1 ? panel->GetGreenText()
                                                                                     : panel->GetBlueText();
    const int value = ColourComponent(text);
    // The edit shows what is stored when it held more than a component can take, or nothing.
    if (text.IsEmpty() || value != std::wcstol(text.GetData(), nullptr, 10)) {
        // With "300" typed, value is 255 and differs from the parsed 300, so the edit is rewritten
        // as "255"; an empty edit becomes "0". "12" matches and is left as typed.
        const CDuiString shown = Decimal(value);
        if (component == 0)
            panel->SetRedText(shown);
        else if (component == 1)
            panel->SetGreenText(shown);
        else
            panel->SetBlueText(shown);
    }
    ChangeLight(*page, screenWidth, screenHeight, {}, [&](LightInfo& info) {
        // Only the edited component is replaced; the other two keep what the setting held.
        uint8_t* rgb[3] = {&info.red, &info.green, &info.blue};
        *rgb[component] = static_cast<uint8_t>(value);
        info.multiColor = 0;
    }, [&](const LightInfo& info) {
        // The palette takes the whole stored colour, as one edit changes only a third of it.
        panel->SetSevenColor(0);
        panel->SetPaletteColor(ArgbOf(info));
    });
}

}  // namespace

void CMainWnd::OnLightRedEdited() { OnLightColourEdited(GetCurrentDevice(), 0, m_screenWidth, m_screenHeight); }
void CMainWnd::OnLightGreenEdited() { OnLightColourEdited(GetCurrentDevice(), 1, m_screenWidth, m_screenHeight); }
void CMainWnd::OnLightBlueEdited() { OnLightColourEdited(GetCurrentDevice(), 2, m_screenWidth, m_screenHeight); }

void CMainWnd::OnMouseSettingsOption(int n)
{
    if (CTolvarenMouseDevice* mouse = CurrentMousePage())
        mouse->SelectSettingsPage(n);
}

// ---- music light ----

namespace {

// The common end of every music-light change: store, save, apply. Unlike ChangeLight it neither
// leaves the synchronised lighting nor writes the settings block.
void CommitAudioLight(CTolvarenUSBDevice& page, const AudioLightInfo& info)
{
    StoreAudioLightInfo(page, info);
    page.SaveProfile();
    page.ApplyProfileLighting();
}

// The colour goes to the foreground when the colour edits act on it, else to the background. A new
// foreground colour ends the rainbow; with keepRainbowOnSame an unchanged one leaves it.
void PutAudioColour(AudioLightInfo& info, DWORD colour, bool keepRainbowOnSame)
{
    const uint8_t r = static_cast<uint8_t>(colour >> 16), g = static_cast<uint8_t>(colour >> 8),
                  b = static_cast<uint8_t>(colour);
    if (info.colorTypeFlag != 0) {
        // Compared before the fields are overwritten; afterwards the old and new colours would
        // always match and the palette could never end the rainbow.
        const bool changed = info.fgRed != r || info.fgGreen != g || info.fgBlue != b;
        info.fgRed = r;
        info.fgGreen = g;
        info.fgBlue = b;
        if (changed || !keepRainbowOnSame)
            info.sevenColor = 0;
    } else {
        // A background colour leaves sevenColor alone, since the rainbow belongs to the
        // foreground.
        info.bkRed = r;
        info.bkGreen = g;
        info.bkBlue = b;
    }
}

}  // namespace

void CMainWnd::OnAudioLightSettingsChanged()
{
    if (CTolvarenUSBDevice* page = GetCurrentDevice())
        CommitAudioLight(*page, page->GetAudioLightInfo(1));
}

void CMainWnd::OnAudioColorTargetCheck()
{
    if (CTolvarenUSBDevice* page = GetCurrentDevice())
        CommitAudioLight(*page, page->GetAudioLightInfo(0));
}

void CMainWnd::OnAudioPaletteColor()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CLightControlUI* panel = page != nullptr ? LightPanelOf(*page) : nullptr;
    if (panel == nullptr)
        return;
    const DWORD colour = panel->GetAudioPaletteColor();
    AudioLightInfo info = page->GetAudioLightInfo(1);
    // Passing true means that a palette still standing on the stored foreground colour does not
    // end the rainbow.
    PutAudioColour(info, colour, true);
    CommitAudioLight(*page, info);
}

void CMainWnd::OnAudioPresetColor(int n)
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CLightControlUI* panel = page != nullptr ? LightPanelOf(*page) : nullptr;
    if (panel == nullptr)
        return;
    const DWORD colour = panel->GetAudioPresetColor(n);
    AudioLightInfo info = page->GetAudioLightInfo(1);
    // Passing false makes a click on a preset end the rainbow even when the foreground already has
    // that colour.
    PutAudioColour(info, colour, false);
    CommitAudioLight(*page, info);
}

void CMainWnd::OnAudioColorEdited(int component)
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CLightControlUI* panel = page != nullptr ? LightPanelOf(*page) : nullptr;
    // The range check must precede the lookups below, where component indexes three-entry arrays.
    if (panel == nullptr || component < 0 || component > 2)
        return;
    CDuiString text;
    try {
        text = panel->GetAudioColorText(component);
    } catch (const LightPanelError&) {
        return;  // the panel's layout lacks the edit: nothing to store
    }
    // ColourComponent has already brought the number into 0 to 255, so the cast loses nothing.
    const uint8_t value = static_cast<uint8_t>(ColourComponent(text));
    AudioLightInfo info = page->GetAudioLightInfo(0);
    // The same choice of target as in PutAudioColour, but for one component, and here a foreground
    // edit ends the rainbow even if the number is unchanged.
    if (info.colorTypeFlag != 0) {
        uint8_t* fg[3] = {&info.fgRed, &info.fgGreen, &info.fgBlue};
        *fg[component] = value;
        info.sevenColor = 0;
    } else {
        uint8_t* bk[3] = {&info.bkRed, &info.bkGreen, &info.bkBlue};
        *bk[component] = value;
    }
    CommitAudioLight(*page, info);
}

void CMainWnd::OnClearAudioBackground()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    if (page == nullptr)
        return;
    AudioLightInfo info = page->GetAudioLightInfo(1);
    // Black is the cleared background. It is set whichever target the colour edits act on, and the
    // foreground and the rainbow stay as they were.
    info.bkRed = info.bkGreen = info.bkBlue = 0;
    CommitAudioLight(*page, info);
}
