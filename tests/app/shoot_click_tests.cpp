// The recoil editor's buttons, clicked through the main window's click handler on a mouse page that holds
// the editor built from the shipped layout: which bullet is shown and what the gun files hold afterwards.
#include "profiles/CommandHostWnd.h"
#include "tests/macro/MacroPanelWindow.h"

#include "app/PagePanels.h"
#include "devices/TolvarenMouseDevice.h"
#include "link/AtomicFile.h"
#include "link/JsonFile.h"
#include "macro/recoil/RecoilFiles.h"
#include "macro/recoil/ShootControlUI.h"
#include "tests/link/RecordedFileNotices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace DuiLib;

namespace {

const wchar_t kPageLayout[] = LR"(<Window size="820,560">
  <Font id="1" name="Tahoma" size="14" default="true"/>
  <Font id="2" name="Tahoma" size="12"/>
  <VerticalLayout bkcolor="#FF16181D">
    <TolvarenMouseDevice>
      <ShootControl name="ShootControlItem"><ShootKeySetControlUI/></ShootControl>
    </TolvarenMouseDevice>
  </VerticalLayout>
</Window>)";

std::wstring DefaultData()
{
    const char* testData = std::getenv("KESTRO_TEST_DATA");
    const std::string folder = testData != nullptr ? testData : ".";
    return std::wstring(folder.begin(), folder.end()) + L"\\..\\DefaultData\\";
}

// A mouse page holding the recoil editor, as the main window's layout nests them.
class MousePageWithRecoilEditor : public uitest::XmlWindow {
public:
    MousePageWithRecoilEditor() : XmlWindow(kPageLayout) {}

    CControlUI* CreateControl(LPCTSTR name) override
    {
        if (_wcsicmp(name, L"TolvarenMouseDevice") == 0)
            return page = new CTolvarenMouseDevice;
        if (_wcsicmp(name, L"ShootControl") == 0)
            return panel = new CShootControlUI;
        if (_wcsicmp(name, L"ShootKeySetControlUI") != 0)
            return nullptr;
        CDialogBuilder builder;
        return builder.Create(L"XML\\CustomControlXML\\ShootControl.xml", nullptr, nullptr, &m_pm, nullptr);
    }

    CTolvarenMouseDevice* page = nullptr;
    CShootControlUI* panel = nullptr;
};

class ShootClickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        macrotest::PrepareSkin();
        m_hwnd = m_wnd.Create(nullptr, L"recoil", WS_POPUP, 0, 60, 40, 820, 560);
        ::ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
        ASSERT_TRUE(uitest::PumpUntil([this] { return m_wnd.Count(L"windowinit") > 0; }));
        ASSERT_NE(nullptr, m_wnd.page);
        ASSERT_NE(nullptr, m_wnd.panel);
        m_wnd.page->SetDeviceKind(kPageKindMouse, 0);
        m_panel = m_wnd.panel;
        m_panel->SetDataFolder(m_folder.Path());
        m_panel->SetDefaultFolder(DefaultData());
        m_panel->Initialize();
        m_panel->SelectGun(0);
        m_panel->SelectBullet(0);
        m_window.page = m_wnd.page;
    }
    void TearDown() override
    {
        if (::IsWindow(m_hwnd))
            ::DestroyWindow(m_hwnd);
    }

    void ClickNamed(LPCTSTR name)
    {
        CControlUI* own = m_panel->GetManager()->FindSubControlByName(m_panel, name);
        ASSERT_NE(nullptr, own) << "no control " << std::wstring(name);
        TNotifyUI click{};
        click.sType = DUI_MSGTYPE_CLICK;
        click.pSender = own;
        m_window.OnClickNotify(click);
    }
    std::string GunFile(int gun) const { return ReadFileText(m_panel->GunFilePath(gun).c_str()); }
    std::string DefaultGunFile(int gun) const
    {
        return ReadFileText((DefaultData() + recoil::GunFileName(gun)).c_str());
    }
    std::wstring Text(LPCTSTR name)
    {
        return m_panel->GetManager()->FindSubControlByName(m_panel, name)->GetText().GetData();
    }

    MousePageWithRecoilEditor m_wnd;
    macrotest::ScratchFolder m_folder;
    HWND m_hwnd = nullptr;
    CShootControlUI* m_panel = nullptr;
    CommandHostWnd m_window;
};

// The bullet arrows step through the gun's bullets and stop at either end.
TEST_F(ShootClickTest, BulletArrowsStepThroughTheBulletsAndStopAtEitherEnd)
{
    const struct {
        int from;
        LPCTSTR name;
        int to;
    } rows[] = {
        {0, _T("bullet_selected_next"), 1},
        {5, _T("bullet_selected_prev"), 4},
        {0, _T("bullet_selected_prev"), 0},
        {29, _T("bullet_selected_next"), 29},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::wstring(row.name) + L" from " + std::to_wstring(row.from));
        m_panel->SelectBullet(row.from);

        ClickNamed(row.name);

        EXPECT_EQ(row.to, m_panel->GetCurrentBullet());
        EXPECT_EQ(std::to_wstring(row.to + 1), Text(_T("bullet_select_index")));
    }
}

// Export writes the shown gun to the chosen file, import takes a gun file in, reset brings the shipped gun
// back; a cancelled file dialog changes nothing.
TEST_F(ShootClickTest, ExportImportAndResetChangeTheGunFile)
{
    macrotest::ScratchFolder outside;
    const std::string shipped = GunFile(0);
    ASSERT_EQ(DefaultGunFile(0), shipped);

    m_window.dialogPath = outside.Path() + L"copy.shoot";
    ClickNamed(_T("shootdate_export_btn"));
    EXPECT_EQ(shipped, ReadFileText(m_window.dialogPath.c_str()));

    Json::Value gun;
    recoil::WriteBullet(gun, 0, {9, false, 4, false, 55});
    const std::wstring mine = outside.Path() + L"mine.shoot";
    ASSERT_TRUE(WriteJsonFile(mine.c_str(), gun));
    m_window.dialogPath.clear();
    ClickNamed(_T("shootdate_import_btn"));
    EXPECT_EQ(shipped, GunFile(0)) << "a cancelled dialog imports nothing";
    m_window.dialogPath = mine;
    ClickNamed(_T("shootdate_import_btn"));
    EXPECT_EQ(ReadFileText(mine.c_str()), GunFile(0));
    EXPECT_EQ(L"9", Text(_T("bullet_x_eidt")));
    EXPECT_EQ(L"55", Text(_T("bullet_delay_eidt")));

    ClickNamed(_T("shootdate_reset_btn"));
    EXPECT_EQ(shipped, GunFile(0));
    EXPECT_NE(L"9", Text(_T("bullet_x_eidt")));
}

// The export dialog offers the shown gun's file by its name, as the profile and macro exports offer theirs.
TEST_F(ShootClickTest, ExportOffersTheShownGunsFileName)
{
    macrotest::ScratchFolder outside;
    for (int gun : {0, 3}) {
        m_panel->SelectGun(gun);
        m_window.dialogPath = outside.Path() + L"gun.shoot";
        m_window.offeredName.clear();

        ClickNamed(_T("shootdate_export_btn"));

        EXPECT_EQ(L"ShootData_" + std::to_wstring(gun) + L".shoot", m_window.offeredName);
        EXPECT_EQ(GunFile(gun), ReadFileText(m_window.dialogPath.c_str()));
    }
}

// Reset with the shipped default missing or damaged names that default to the user and leaves the gun as
// it was.
TEST_F(ShootClickTest, ResetWithoutAUsableDefaultTellsTheUserAndKeepsTheGun)
{
    Json::Value gun;
    recoil::WriteBullet(gun, 0, {9, false, 4, false, 55});
    ASSERT_TRUE(WriteJsonFile(m_panel->GunFilePath(0).c_str(), gun));
    const std::string mine = GunFile(0);
    const struct {
        const char* state;
        const char* bytes;  // the default file's content; null: no such file
    } rows[] = {{"missing", nullptr}, {"damaged", "not json"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        macrotest::ScratchFolder defaults;
        if (row.bytes != nullptr) {
            ASSERT_TRUE(ReplaceFileContents((defaults.Path() + recoil::GunFileName(0)).c_str(), row.bytes));
        }
        m_panel->SetDefaultFolder(defaults.Path());
        m_panel->LoadCurrentBullet();
        RecordedFileNotices notices;

        ClickNamed(_T("shootdate_reset_btn"));

        EXPECT_EQ(std::vector<std::wstring>{defaults.Path() + recoil::GunFileName(0)}, notices.notUsable);
        EXPECT_EQ(mine, GunFile(0));
        EXPECT_EQ(L"9", Text(_T("bullet_x_eidt")));
    }
}

}  // namespace
