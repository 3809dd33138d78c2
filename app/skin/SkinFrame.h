// The small background chooser the main window's skin button opens below itself: images, colours, the
// default background and an image file of the user's. A choice is broadcast to every skin-change receiver;
// image choices are also recorded in "main.ini". The picture or colour the main window shows is marked, from
// the frame's opening and after each choice. The frame closes when it loses the focus and deletes itself.
#pragma once

#include "app/SkinChangedParam.h"
#include "duilib/UIlib.h"

#include <string>

class CSkinFrame : public DuiLib::CWindowWnd, public DuiLib::INotifyUI {
public:
    // Creates and shows the frame, its top right corner under the anchor's bottom right corner; shown is the
    // background the owner shows.
    CSkinFrame(HWND owner, DuiLib::CControlUI* anchor, const SkinChangedParam& shown = SkinChangedParam());

    LPCTSTR GetWindowClassName() const override;  // "UISkinFrame"
    UINT GetClassStyle() const override;           // CS_DBLCLKS
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;       // deletes the frame
    void Notify(DuiLib::TNotifyUI& msg) override;

    // The per-user data folder with a trailing backslash.
    static std::wstring GetSettingsFolder();
    DuiLib::CPaintManagerUI* GetManager() { return &m_pm; }

protected:
    // The user's own image file; false when they cancelled. Virtual so that the dialog can be answered
    // without a user.
    virtual bool ChooseImageFile(std::wstring* path);

private:
    LRESULT OnCreate();
    void PlaceUnderAnchor();
    void OnClick(DuiLib::TNotifyUI& msg);
    void Announce(const SkinChangedParam& param);
    // Marks the picture or colour the background shows (none for an image of the user's) and turns the
    // frame to its page.
    void MarkChoice(const SkinChangedParam& shown);
    // Turns skin_tab to the page (0 pictures, 1 colours) and lights its tab.
    void ShowPage(int page);
    // "main.ini", section "SKINIMAGE": FLAGS 1 for a chosen image, 0 for the default, and the image.
    void RecordImage(bool chosen, LPCTSTR image);

    DuiLib::CPaintManagerUI m_pm;
    HWND m_owner = nullptr;
    DuiLib::CControlUI* m_anchor = nullptr;
    SkinChangedParam m_shown;
};
