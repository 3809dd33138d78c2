#include "macro/recoil/ShootControlUI.h"

#include "link/JsonFile.h"
#include "link/profile/DamagedFile.h"
#include "link/profile/ProfileSaveNotice.h"

#include <algorithm>
#include <cwchar>

using namespace DuiLib;

namespace {

void Select(COptionUI* option, bool on)
{
    if (option != nullptr) option->Selected(on, false);
}

bool IsSelected(COptionUI* option) { return option != nullptr && option->IsSelected(); }

void SetCaption(CControlUI* control, const wchar_t* textKey)
{
    if (control != nullptr) control->SetText(textKey);
}

}  // namespace

void CShootControlUI::Initialize()
{
    m_firstGunOption = FindNumbered<COptionUI>(L"shoot_gun_op_", 0);
    m_importButton = Find<CControlUI>(L"shootdate_import_btn");
    m_exportButton = Find<CControlUI>(L"shootdate_export_btn");
    m_saveButton = Find<CControlUI>(L"shootdate_save_btn");
    m_resetButton = Find<CControlUI>(L"shootdate_reset_btn");
    m_gunImages = Find<CTabLayoutUI>(L"shoot_image_display_switch");
    m_bulletEditLayout = Find<CControlUI>(L"bullet_edit_layout");
    m_bulletIndexLabel = Find<CControlUI>(L"bullet_select_index");
    m_previousButton = Find<CControlUI>(L"bullet_selected_prev");
    m_nextButton = Find<CControlUI>(L"bullet_selected_next");
    m_firstBulletOption = FindNumbered<COptionUI>(L"bullet_op_", 0);
    m_horizontalCheck = Find<COptionUI>(L"bullet_x_check");
    m_verticalCheck = Find<COptionUI>(L"bullet_y_check");
    m_xEdit = Find<CEditUI>(L"bullet_x_eidt");
    m_yEdit = Find<CEditUI>(L"bullet_y_eidt");
    m_delayEdit = Find<CEditUI>(L"bullet_delay_eidt");
    for (int gun = 0; gun < recoil::kGunCount; ++gun) {
        const std::wstring path = GunFilePath(gun);
        switch (recoil::ReadGunFile(path)) {
        case recoil::GunFileState::Whole:
        case recoil::GunFileState::Unreadable:  // left alone: it is read again when it is shown or sent
            break;
        case recoil::GunFileState::Missing:
            RestoreGun(gun);
            break;
        case recoil::GunFileState::Damaged:
            // The user's sequence stays in a copy beside it; a file that could not be moved is left as it is.
            if (KeepDamagedFileAsideAndTell(path.c_str()))
                RestoreGun(gun);
            else
                TellUserFileNotUsable(path);
            break;
        }
    }
}

void CShootControlUI::SelectGun(int gun)
{
    for (int g = 0; g < recoil::kGunCount; ++g) Select(FindNumbered<COptionUI>(L"shoot_gun_op_", g), false);
    m_currentGun = std::clamp(gun, 0, recoil::kGunCount - 1);
    Select(FindNumbered<COptionUI>(L"shoot_gun_op_", m_currentGun), true);
    if (m_gunImages != nullptr) m_gunImages->SelectItem(m_currentGun);
}

void CShootControlUI::SelectBullet(int bullet)
{
    for (int b = 0; b < recoil::kBulletsPerGun; ++b) Select(FindNumbered<COptionUI>(L"bullet_op_", b), false);
    m_currentBullet = std::clamp(bullet, 0, recoil::kBulletsPerGun - 1);
    Select(FindNumbered<COptionUI>(L"bullet_op_", m_currentBullet), true);
    if (m_bulletIndexLabel != nullptr) m_bulletIndexLabel->SetText(std::to_wstring(m_currentBullet + 1).c_str());
    LoadCurrentBullet();
}

void CShootControlUI::LoadBullet(int gun, int bullet)
{
    if (gun < 0 || gun >= recoil::kGunCount || bullet < 0 || bullet >= recoil::kBulletsPerGun) return;
    Json::Value file;
    const std::wstring path = GunFilePath(gun);
    // A file that cannot be read shows zeros, and the user is told; nothing is saved over it while it does
    // not read.
    const recoil::GunFileState state = recoil::ReadGunFile(path, &file);
    if (state == recoil::GunFileState::Unreadable && !m_showingAgain) TellUserFileNotUsable(path);
    ShowBullet(recoil::ReadBullet(file, bullet));
}

void CShootControlUI::ShowBulletAgain()
{
    // After an action that told the user what went wrong: the file is shown without a second word.
    m_showingAgain = true;
    SelectBullet(m_currentBullet);
    m_showingAgain = false;
}

void CShootControlUI::ShowBullet(const recoil::Bullet& values)
{
    Select(m_horizontalCheck, values.left);
    Select(m_verticalCheck, values.up);
    UpdateHorizontalDirectionText();
    UpdateVerticalDirectionText();
    SetEditNumber(m_xEdit, values.x);
    SetEditNumber(m_yEdit, values.y);
    SetEditNumber(m_delayEdit, values.delay);
}

bool CShootControlUI::SaveBullet(int gun, int bullet)
{
    if (gun < 0 || gun >= recoil::kGunCount || bullet < 0 || bullet >= recoil::kBulletsPerGun) return false;
    const std::wstring path = GunFilePath(gun);
    recoil::Bullet values;
    values.x = EditNumber(m_xEdit);
    values.left = IsSelected(m_horizontalCheck);
    values.y = EditNumber(m_yEdit);
    values.up = IsSelected(m_verticalCheck);
    values.delay = EditNumber(m_delayEdit);
    // The edits show what the device will keep.
    values = recoil::Bounded(values);
    SetEditNumber(m_xEdit, values.x);
    SetEditNumber(m_yEdit, values.y);
    SetEditNumber(m_delayEdit, values.delay);

    Json::Value file;
    const recoil::GunFileState state = recoil::ReadGunFile(path, &file);
    if (state == recoil::GunFileState::Unreadable || state == recoil::GunFileState::Damaged) {
        // The other bullets live in that file: it is not replaced by this one alone.
        TellUserFileNotUsable(path);
        ShowBulletAgain();
        return false;
    }
    if (state == recoil::GunFileState::Whole && recoil::ReadBullet(file, bullet) == values) return true;
    recoil::WriteBullet(file, bullet, values);
    if (WriteJsonFile(path.c_str(), file)) return true;
    TellUserFileNotWritten(path);
    ShowBulletAgain();
    return false;
}

CShootControlUI::GunFileResult CShootControlUI::ImportGunFile(const std::wstring& path)
{
    if (path.empty()) return GunFileResult::NotCopied;
    // Only a file that one gun can hold, with values a mouse takes, replaces the gun's sequence.
    switch (recoil::ReadGunFile(path)) {
    case recoil::GunFileState::Whole:
        if (!recoil::IsGunFile(path)) return GunFileResult::NotAGunFile;
        break;
    case recoil::GunFileState::Damaged:
        return GunFileResult::NotAGunFile;
    case recoil::GunFileState::Missing:
    case recoil::GunFileState::Unreadable:
        TellUserFileNotUsable(path);
        return GunFileResult::NotCopied;
    }
    const bool copied = recoil::CopyGunFile(path, GunFilePath(m_currentGun));
    ShowBulletAgain();
    return copied ? GunFileResult::Copied : GunFileResult::NotCopied;
}

bool CShootControlUI::ExportGunFile(const std::wstring& path)
{
    return !path.empty() && recoil::CopyGunFile(GunFilePath(m_currentGun), path);
}

bool CShootControlUI::ResetGun(int gun)
{
    if (gun < 0 || gun >= recoil::kGunCount) return false;
    // A default that is missing or damaged is named to the user; the gun's file stays as it was.
    const bool copied = recoil::CopyGunFile(DefaultGunFilePath(gun), GunFilePath(gun));
    ShowBulletAgain();
    return copied;
}

void CShootControlUI::RestoreGun(int gun)
{
    // A default folder without gun files (an incomplete installation) leaves the gun empty at start; the
    // user hears of it on asking for the default.
    if (recoil::ReadGunFile(DefaultGunFilePath(gun)) != recoil::GunFileState::Missing) ResetGun(gun);
}

void CShootControlUI::UpdateHorizontalDirectionText()
{
    SetCaption(m_horizontalCheck,
               IsSelected(m_horizontalCheck) ? L"mouse_move_to_left_text" : L"mouse_move_to_right_text");
}

void CShootControlUI::UpdateVerticalDirectionText()
{
    SetCaption(m_verticalCheck, IsSelected(m_verticalCheck) ? L"mouse_move_to_up_text" : L"mouse_move_to_down_text");
}

int CShootControlUI::EditNumber(CEditUI* edit)
{
    // Text that holds no number counts as 0.
    if (edit == nullptr) return 0;
    return static_cast<int>(std::wcstol(edit->GetText().GetData(), nullptr, 10));
}

void CShootControlUI::SetEditNumber(CEditUI* edit, int value)
{
    if (edit != nullptr) edit->SetText(std::to_wstring(value).c_str());
}
