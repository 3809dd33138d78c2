// The recoil editor of a mouse page: the user picks a gun and a bullet, edits the bullet's horizontal and
// vertical movement and its delay, and every edit goes straight into the gun's file. Whole gun files are
// imported, exported and reset from the defaults. The panel keeps no device state; the mouse page uploads
// the four files.
#pragma once

#include "duilib/UIlib.h"
#include "macro/recoil/RecoilFiles.h"

#include <string>

class CShootControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    static DuiLib::CControlUI* CreateControl() { return new CShootControlUI; }
    ~CShootControlUI() override = default;

    LPCTSTR GetClass() const override { return _T("ShootControlUI"); }

    // Folders end with a backslash.
    void SetDataFolder(const std::wstring& folder) { m_dataFolder = folder; }
    void SetDefaultFolder(const std::wstring& folder) { m_defaultFolder = folder; }
    // Finds the controls and restores every gun file that is missing, or that is damaged once it was kept
    // aside (the user told); a file that cannot be read is left alone.
    void Initialize();

    void SelectGun(int gun);
    void SelectBullet(int bullet);
    int GetCurrentGun() const { return m_currentGun; }
    int GetCurrentBullet() const { return m_currentBullet; }
    void SelectPreviousBullet() { SelectBullet(m_currentBullet - 1); }
    void SelectNextBullet() { SelectBullet(m_currentBullet + 1); }

    // Writes the bullet, bounded to what the device keeps (the edits show the bounded values), when it
    // differs from the file. False when the file could not be read or written: the user was told, and the
    // edits show the file again.
    bool SaveCurrentBullet() { return SaveBullet(m_currentGun, m_currentBullet); }
    bool SaveBullet(int gun, int bullet);
    void LoadCurrentBullet() { LoadBullet(m_currentGun, m_currentBullet); }
    void LoadBullet(int gun, int bullet);

    // NotCopied: an empty path, or a file that could not be read or written (the user was told which).
    enum class GunFileResult { Copied, NotCopied, NotAGunFile };
    GunFileResult ImportGunFile(const std::wstring& path);
    // False when nothing was copied (the user was told which file).
    bool ExportGunFile(const std::wstring& path);
    // Copies the default over the gun's file. False when nothing was copied (the user was told which file).
    bool ResetCurrentGun() { return ResetGun(m_currentGun); }
    bool ResetGun(int gun);

    void UpdateHorizontalDirectionText();
    void UpdateVerticalDirectionText();

    std::wstring GunFilePath(int gun) const { return m_dataFolder + recoil::GunFileName(gun); }
    std::wstring DefaultGunFilePath(int gun) const { return m_defaultFolder + recoil::GunFileName(gun); }

private:
    template <typename T>
    T* Find(const wchar_t* name)
    {
        DuiLib::CPaintManagerUI* manager = GetManager();
        return manager != nullptr ? dynamic_cast<T*>(manager->FindSubControlByName(this, name)) : nullptr;
    }
    template <typename T>
    T* FindNumbered(const wchar_t* prefix, int number)
    {
        return Find<T>((std::wstring(prefix) + std::to_wstring(number)).c_str());
    }
    // At start: the default over a missing or damaged gun file, when the installation has one.
    void RestoreGun(int gun);
    void ShowBullet(const recoil::Bullet& values);
    void ShowBulletAgain();
    int EditNumber(DuiLib::CEditUI* edit);
    void SetEditNumber(DuiLib::CEditUI* edit, int value);

    // The sixteen controls.
    DuiLib::COptionUI* m_firstGunOption = nullptr;
    DuiLib::CControlUI* m_importButton = nullptr;
    DuiLib::CControlUI* m_exportButton = nullptr;
    DuiLib::CControlUI* m_saveButton = nullptr;
    DuiLib::CControlUI* m_resetButton = nullptr;
    DuiLib::CTabLayoutUI* m_gunImages = nullptr;
    DuiLib::CControlUI* m_bulletEditLayout = nullptr;
    DuiLib::CControlUI* m_bulletIndexLabel = nullptr;
    DuiLib::CControlUI* m_previousButton = nullptr;
    DuiLib::CControlUI* m_nextButton = nullptr;
    DuiLib::COptionUI* m_firstBulletOption = nullptr;
    DuiLib::COptionUI* m_horizontalCheck = nullptr;
    DuiLib::COptionUI* m_verticalCheck = nullptr;
    DuiLib::CEditUI* m_xEdit = nullptr;
    DuiLib::CEditUI* m_yEdit = nullptr;
    DuiLib::CEditUI* m_delayEdit = nullptr;

    bool m_showingAgain = false;
    int m_currentGun = 0;
    int m_currentBullet = -1;
    std::wstring m_dataFolder;
    std::wstring m_defaultFolder;
};
