// The modal colour window: a palette, R/G/B edits, twenty preset colours, twenty favourite slots the user
// fills, a preview and an optional seven-colour choice. The main window opens it for a DPI stage's colour
// and takes the chosen colour when the user confirms; presets and favourites live in the palette file.
#pragma once

#include "duilib/UIlib.h"
#include "panels/SecondaryWnd.h"

#include <json/json.h>

#include <string>

class CColorSelectWnd : public CSecondaryWnd {
public:
    // Modal results.
    enum Result { kClosed = 0, kConfirmed = 1, kNoPalette = 2 };

    CColorSelectWnd();
    ~CColorSelectWnd() override;

    LPCTSTR GetWindowClassName() const override;  // "ColorSelectWnd"
    void OnFinalMessage(HWND hWnd) override;       // the caller owns the object
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    DuiLib::CDuiString GetSkinFile() override;     // "PalletDialog.xml"
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

    void SetColor(DWORD argb);
    DWORD GetColor() const { return m_color; }
    void EnableSevenColor(int flag);
    int IsSevenColor() const { return m_sevenColor; }

    // Where the palette file and its default are (the per-user folder and "DefaultData" unless changed).
    void SetPaletteFiles(std::wstring userPath, std::wstring defaultPath);

    DUI_DECLARE_MESSAGE_MAP()

private:
    void OnWindowInit(DuiLib::TNotifyUI& msg);
    void OnSelectChanged(DuiLib::TNotifyUI& msg);
    void OnKillFocus(DuiLib::TNotifyUI& msg);
    void OnCheckClick(DuiLib::TNotifyUI& msg);
    void OnItemSelect(DuiLib::TNotifyUI&) {}

    void SetSevenColor(int flag);
    void ShowComponents(DWORD argb);
    void ApplyChosenColor();
    void ReadPresets(const Json::Value& file);
    void ReadFavourites(const Json::Value& file);
    // Each puts its section into the window's document and saves it (the user told when it cannot).
    void WritePresets();
    void WriteFavourites();
    bool SavePalette();
    Json::Value& PaletteInfo();
    // Reads one R/G/B edit as 0-255, showing the value it stands for.
    int EditComponent(LPCTSTR name);
    DuiLib::CColorPaletteUI* Palette();
    DuiLib::CControlUI* Preview();
    DuiLib::CControlUI* Numbered(LPCTSTR prefix, int number);

    DuiLib::CControlUI* m_pLaterBtn = nullptr;
    DuiLib::CColorPaletteUI* m_pPallet = nullptr;
    DWORD m_color = 0;
    int m_presetIndex = 4;
    int m_favouriteIndex = 0;
    int m_sevenColor = 0;
    // False while the user's palette file could not be read and must not be overwritten.
    bool m_paletteFileWritable = true;
    // The palette file as this window shows it: both sections, kept current by every save.
    Json::Value m_palette;
    std::wstring m_userPath;
    std::wstring m_defaultPath;
};

// What the main window runs for a DPI stage's colour: the window as a modal pop-up of the owner, at the
// owner's DPI, starting from colour. True and the chosen colour when the user confirmed. The window's handle
// is in *openWindow while it is open (so the owner can close it), null again when it has closed.
bool RunColorSelectWnd(HWND owner, int dpi, DWORD colour, DWORD* chosen, HWND* openWindow = nullptr);
