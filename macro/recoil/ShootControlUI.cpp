#include "macro/recoil/ShootControlUI.h"

#include "link/JsonFile.h"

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
    for (int gun = 0; gun < recoil::kGunCount; ++gun)
        if (!recoil::GunFileIsWhole(GunFilePath(gun))) ResetGun(gun);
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
    const recoil::Bullet values = recoil::ReadBullet(ReadJsonFile(GunFilePath(gun).c_str()), bullet);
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
    Json::Value file = ReadJsonFile(path.c_str());
    recoil::Bullet values;
    values.x = EditNumber(m_xEdit);
    values.left = IsSelected(m_horizontalCheck);
    values.y = EditNumber(m_yEdit);
    values.up = IsSelected(m_verticalCheck);
    values.delay = EditNumber(m_delayEdit);
    recoil::WriteBullet(file, bullet, values);
    return WriteJsonFile(path.c_str(), file);
}

bool CShootControlUI::ImportGunFile(const std::wstring& path)
{
    // Only a file that one gun can hold replaces the gun's sequence.
    if (path.empty() || !recoil::IsGunFile(path)) return false;
    if (!recoil::CopyGunFile(path, GunFilePath(m_currentGun))) return false;
    SelectBullet(m_currentBullet);
    return true;
}

bool CShootControlUI::ExportGunFile(const std::wstring& path)
{
    return !path.empty() && recoil::CopyGunFile(GunFilePath(m_currentGun), path);
}

bool CShootControlUI::ResetGun(int gun)
{
    if (gun < 0 || gun >= recoil::kGunCount) return false;
    const bool copied = recoil::CopyGunFile(m_defaultFolder + recoil::GunFileName(gun), GunFilePath(gun));
    SelectBullet(m_currentBullet);
    return copied;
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
