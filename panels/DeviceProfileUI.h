// The profile panel of a device page: the combo with the device's profiles, the name edit, the profile
// menu and the option tabs that switch the page between its function areas. It owns the device's
// "ProfileList.ini" and creates, copies, imports, exports, resets, renames and deletes the profile files
// listed in it (folder + UUID + ".Json"). Entry i of the list and item i of the combo stand for the same
// profile. Every operation reads the list afresh and never writes one it could not read.
#pragma once

#include "duilib/UIlib.h"

#include <json/json.h>

#include <functional>
#include <string>
#include <vector>

class CDeviceProfileUI : public DuiLib::CHorizontalLayoutUI {
public:
    static constexpr int kMaxProfiles = 50;

    // What RenameProfile reports.
    enum RenameResult {
        kRenameNameTaken = 0,
        kRenameDone = 1,
        kRenameBlank = 2,
        kRenameNotSaved = 3,  // the list or the profile file could not be read or written; the user was told
    };

    static DuiLib::CControlUI* CreateControl();

    CDeviceProfileUI() = default;
    ~CDeviceProfileUI() override = default;

    void SetDeviceKind(int kind) { m_deviceKind = kind; }
    int GetDeviceKind() const { return m_deviceKind; }
    void SetFolders(std::wstring profileFolder, std::wstring defaultProfilePath);
    void LoadProfileList();
    void SelectProfile(int index, bool notify);
    int GetSelectedIndex();
    // The name the combo shows for the selected profile; empty when none is selected.
    std::wstring GetSelectedProfileName();
    DuiLib::CDuiString GetNameEditText();
    void SetNameEditText(LPCTSTR text);
    void ShowProfileMenu(bool show);
    bool IsProfileMenuVisible();
    int GetProfileCount();
    std::wstring GetProfilePath(int index);
    void AddProfile();
    // True when the profile was deleted; the profile before it (or the first) is then selected.
    bool DeleteProfile();
    // The file of the profile DeleteProfile would select, as the list names it now; empty when there would be
    // no delete (one profile, none selected, a list that cannot be read).
    std::wstring ProfilePathAfterDelete();
    // The combo and the name edit show the current profile again, as the list last read names it.
    void ShowCurrentProfile();
    // "ProfileList.ini" in the device's folder; empty without one.
    std::wstring ListFilePath() const { return ListPath(); }
    void CopyProfile();
    void ImportProfile(const std::wstring& path);
    void ExportProfile(const std::wstring& path);
    // False when the selected profile could not be reset (the user was told); true otherwise, also when no
    // profile is selected.
    bool ResetProfile();
    int RenameProfile(const std::wstring& newName);
    void SelectOptionTab(int n);
    void ShowOptionTabs(int layout);
    std::wstring GetCurrentProfilePath() const { return m_currentUuid; }

    // Where the panel tells the user of a file it could not use (a translated text); by default a message
    // box over the panel's window.
    using NoticeSink = std::function<void(const std::wstring& text)>;
    void SetNoticeSink(NoticeSink sink) { m_noticeSink = std::move(sink); }

private:
    std::wstring ListPath() const;
    std::wstring ProfileFile(const std::string& uuid) const;
    DuiLib::CComboUI* Combo();
    DuiLib::CControlUI* NameEdit();
    DuiLib::CControlUI* ProfileMenu();
    // All nine option tabs in the order of their page numbers (1-6, 8-10); false unless every one exists.
    bool FindOptionTabs(DuiLib::COptionUI* (&tabs)[9]);
    void HideTabsForKind();
    std::vector<std::wstring> ItemNames();
    void AddComboItem(const std::wstring& name);
    // Reads the list into the list document; false (and the user told) when it cannot be used for a change.
    bool ReadListForChange();
    // Each write that fails is told to the user.
    bool WriteList();
    bool WriteFileOrTell(const std::wstring& path, const Json::Value& document);
    // Writes a new profile file holding document, its list entry and then its item; the list must have been
    // read. False (the user told, nothing left behind) when a write failed.
    bool AddProfileEntry(const std::wstring& name, Json::Value document);
    bool CreateFirstProfile();
    void Tell(LPCTSTR textKey, const std::wstring& value);

    int m_deviceKind = 0;
    std::wstring m_profileFolder;
    std::wstring m_defaultProfilePath;
    std::wstring m_currentUuid;
    Json::Value m_listDocument;
    Json::Value m_listSnapshot;
    DuiLib::CComboUI* m_combo = nullptr;
    DuiLib::CControlUI* m_nameEdit = nullptr;
    DuiLib::CControlUI* m_profileMenu = nullptr;
    NoticeSink m_noticeSink;
    bool m_refusedIdsTold = false;   // the user hears once per run that the list names foreign files
};
