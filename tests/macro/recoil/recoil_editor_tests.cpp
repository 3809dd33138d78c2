// The recoil editor: the six events of a bullet in its gun file, and the panel's gun and bullet selection,
// edits, import, export and reset, in a window built from the shipped panel layout.
#include "macro/recoil/RecoilFiles.h"
#include "macro/recoil/ShootControlUI.h"

#include "duilib/UIlib.h"
#include "link/AtomicFile.h"
#include "link/JsonFile.h"
#include "link/MacroEventBytes.h"
#include "tests/link/RecordedFileNotices.h"
#include "tests/link/RemoveFolder.h"
#include "tests/panels/SkinWindowTestSupport.h"
#include "../../ui/UiTestSupport.h"
#include "tests/macro/MacroEventJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace DuiLib;

std::wstring TestData()
{
    wchar_t buffer[MAX_PATH] = {};
    GetEnvironmentVariableW(L"KESTRO_TEST_DATA", buffer, MAX_PATH);
    return buffer;
}

std::wstring NewFolder(const wchar_t* name)
{
    static int counter = 0;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + name + std::to_wstring(GetCurrentProcessId()) + L"_" +
                                std::to_wstring(++counter) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

Json::Value Event(const char* action, int button, int delay, int type)
{
    return MacroEventJson(action, type, button, delay);
}

TEST(RecoilFile, ABulletIsSixEventsAtItsPlaceAndTheBulletsBeforeItHoldNoMovement)
{
    Json::Value file;
    recoil::Bullet bullet;
    bullet.x = 12;
    bullet.left = true;
    bullet.y = 7;
    bullet.up = true;
    bullet.delay = 40;
    recoil::WriteBullet(file, 3, bullet);
    const Json::Value& events = file["Events"];
    ASSERT_EQ(24u, events.size());
    // A file without those bullets gets them without movement, never null events a device would play as
    // undefined actions.
    for (int i = 0; i < 18; ++i) EXPECT_TRUE(IsMacroEventInFormat(events[i])) << i;
    EXPECT_EQ(recoil::Bullet(), recoil::ReadBullet(file, 2));
    const Json::Value expected[] = {Event("down", 1, 10, 1), Event("up", 1, 0, 1),  Event("down", 12, 5, 4),
                                    Event("down", 7, 40, 5), Event("down", 0, 0, 4), Event("down", 0, 0, 5)};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], events[18 + i]) << "event " << 18 + i;

    const recoil::Bullet read = recoil::ReadBullet(file, 3);
    EXPECT_EQ(12, read.x);
    EXPECT_TRUE(read.left);
    EXPECT_EQ(7, read.y);
    EXPECT_TRUE(read.up);
    EXPECT_EQ(40, read.delay);
    const recoil::Bullet missing = recoil::ReadBullet(file, 29);
    EXPECT_EQ(0, missing.x);
    EXPECT_FALSE(missing.up);

    // The device keeps a movement in 8 bits and a delay in 16: the file never holds more.
    recoil::WriteBullet(file, 3, {300, false, -4, false, 70000});
    EXPECT_EQ((recoil::Bullet{255, false, 0, false, 65535}), recoil::ReadBullet(file, 3));
}

class RecoilWindow : public WindowImplBase {
public:
    LPCTSTR GetWindowClassName() const override { return _T("KestroRecoilTest"); }
    CDuiString GetSkinFile() override
    {
        return _T("<Window size=\"800,500\"><VerticalLayout><ShootControl name=\"ShootControlItem\">")
               _T("<ShootKeySetControlUI/></ShootControl></VerticalLayout></Window>");
    }
    CControlUI* CreateControl(LPCTSTR tag) override
    {
        if (_tcsicmp(tag, _T("ShootControl")) == 0) return panel = new CShootControlUI;
        if (_tcsicmp(tag, _T("ShootKeySetControlUI")) == 0) {
            CDialogBuilder builder;
            return builder.Create(_T("XML\\CustomControlXML\\ShootControl.xml"), nullptr, nullptr, &m_pm, nullptr);
        }
        return nullptr;
    }
    template <typename T>
    T* Find(const wchar_t* name)
    {
        return dynamic_cast<T*>(m_pm.FindControl(name));
    }
    CShootControlUI* panel = nullptr;
};

class RecoilEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        skin_window_test::PrepareUi();
        m_user = NewFolder(L"KestroRecoilUser_");
        m_window = new RecoilWindow;
        ASSERT_NE(nullptr, m_window->Create(nullptr, L"recoil", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 800, 500));
        m_panel = m_window->panel;
        ASSERT_NE(nullptr, m_panel);
        m_panel->SetDataFolder(m_user);
        m_panel->SetDefaultFolder(TestData() + L"\\..\\DefaultData\\");
        m_panel->Initialize();
        m_panel->SelectGun(0);
        m_panel->SelectBullet(0);
    }
    void TearDown() override
    {
        DestroyWindow(m_window->GetHWND());
        uitest::Pump(50);
        RemoveFolderWithFiles(m_user);
    }
    CEditUI* Edit(const wchar_t* name) { return m_window->Find<CEditUI>(name); }
    std::wstring Text(const wchar_t* name) { return m_window->Find<CControlUI>(name)->GetText().GetData(); }

    std::wstring m_user;
    RecoilWindow* m_window = nullptr;
    CShootControlUI* m_panel = nullptr;
};

TEST_F(RecoilEditor, StartsFromTheDefaultGunFilesAndShowsTheFirstBullet)
{
    for (int gun = 0; gun < recoil::kGunCount; ++gun)
        EXPECT_EQ(ReadFileText((TestData() + L"\\..\\DefaultData\\" + recoil::GunFileName(gun)).c_str()),
                  ReadFileText(m_panel->GunFilePath(gun).c_str()));
    EXPECT_EQ(L"1", Text(L"bullet_select_index"));
    const recoil::Bullet first = recoil::ReadBullet(ReadJsonFile(m_panel->GunFilePath(0).c_str()), 0);
    EXPECT_EQ(std::to_wstring(first.y), Text(L"bullet_y_eidt"));
    EXPECT_EQ(std::to_wstring(first.delay), Text(L"bullet_delay_eidt"));
}

// The start-up check of the gun files reads a file again once it changed since it was found whole: a file
// damaged after one page checked it is kept aside, the user told, and reset when the next page starts, whether
// or not its size changed.
TEST_F(RecoilEditor, AGunFileDamagedAfterAnEarlierCheckIsKeptAsideAndResetAtTheNextStart)
{
    RecordedFileNotices notices;
    const std::string whole = ReadFileText(m_panel->GunFilePath(1).c_str());
    const struct {
        const char* name;
        std::string damaged;
    } cases[] = {
        {"shorter", "{ \"Events\": ["},
        {"same size, written later", std::string(whole.size(), '#')},
        {"another shape", "{\"Events\": [5, \"x\", null]}"},
    };
    int copy = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = m_panel->GunFilePath(1);
        m_panel->Initialize();  // this page finds the file whole
        ASSERT_TRUE(ReplaceFileContents(path.c_str(), c.damaged));
        // A write time well after the first check's, as a later day's damage would have.
        HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER later = {{now.dwLowDateTime, now.dwHighDateTime}};
        later.QuadPart += 10ull * 10000000ull;
        const FILETIME written = {later.LowPart, later.HighPart};
        EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
        CloseHandle(file);
        notices.kept.clear();

        m_panel->Initialize();
        EXPECT_EQ(whole, ReadFileText(path.c_str()));
        const std::wstring keptAs = path + L".damaged" + (copy++ ? L"-" + std::to_wstring(copy) : L"");
        ASSERT_EQ(1u, notices.kept.size());
        EXPECT_EQ(keptAs, notices.kept[0]);
        EXPECT_EQ(c.damaged, ReadFileText(keptAs.c_str()));
    }
}

TEST_F(RecoilEditor, BulletSelectionStaysInsideTheGunAndEditsGoToTheSelectedGunsFile)
{
    m_panel->SelectBullet(29);
    m_panel->SelectNextBullet();
    EXPECT_EQ(29, m_panel->GetCurrentBullet());
    m_panel->SelectBullet(0);
    m_panel->SelectPreviousBullet();
    EXPECT_EQ(0, m_panel->GetCurrentBullet());

    m_panel->SelectGun(2);
    m_panel->SelectBullet(3);
    Edit(L"bullet_x_eidt")->SetText(L"12");
    Edit(L"bullet_y_eidt")->SetText(L"7");
    Edit(L"bullet_delay_eidt")->SetText(L"abc");
    m_window->Find<COptionUI>(L"bullet_x_check")->Selected(true, false);
    m_window->Find<COptionUI>(L"bullet_y_check")->Selected(true, false);
    ASSERT_TRUE(m_panel->SaveCurrentBullet());
    const recoil::Bullet saved = recoil::ReadBullet(ReadJsonFile(m_panel->GunFilePath(2).c_str()), 3);
    EXPECT_EQ(12, saved.x);
    EXPECT_TRUE(saved.left);
    EXPECT_EQ(7, saved.y);
    EXPECT_TRUE(saved.up);
    EXPECT_EQ(0, saved.delay);
    // The caption names the direction the check box stands for, as a text of the language file.
    m_panel->UpdateHorizontalDirectionText();
    const std::wstring left = Text(L"bullet_x_check");
    EXPECT_TRUE(left == L"Move left" || left == L"mouse_move_to_left_text") << left;
    m_window->Find<COptionUI>(L"bullet_x_check")->Selected(false, false);
    m_panel->UpdateHorizontalDirectionText();
    EXPECT_NE(left, Text(L"bullet_x_check"));
    // The other guns are untouched.
    EXPECT_EQ(ReadFileText((TestData() + L"\\..\\DefaultData\\" + recoil::GunFileName(1)).c_str()),
              ReadFileText(m_panel->GunFilePath(1).c_str()));
}

TEST_F(RecoilEditor, ImportTakesOnlyWhatOneGunHoldsAndResetBringsTheDefaultBack)
{
    const std::wstring outside = NewFolder(L"KestroRecoilOutside_");
    Json::Value tooLong;
    for (int i = 0; i < recoil::kEventsPerGun + 1; ++i) tooLong["Events"].append(Event("up", 1, 0, 1));
    ASSERT_TRUE(WriteJsonFile((outside + L"long.shoot").c_str(), tooLong));
    const std::string before = ReadFileText(m_panel->GunFilePath(0).c_str());
    using Result = CShootControlUI::GunFileResult;
    EXPECT_EQ(Result::NotAGunFile, m_panel->ImportGunFile(outside + L"long.shoot"));
    EXPECT_EQ(Result::NotCopied, m_panel->ImportGunFile(outside + L"missing.shoot"));
    EXPECT_EQ(Result::NotCopied, m_panel->ImportGunFile(L""));
    // Values the mouse does not keep are not taken in either.
    Json::Value distant;
    for (int i = 0; i < 6; ++i) distant["Events"].append(Event("up", i == 2 ? 300 : 1, 0, 4));
    ASSERT_TRUE(WriteJsonFile((outside + L"distant.shoot").c_str(), distant));
    EXPECT_EQ(Result::NotAGunFile, m_panel->ImportGunFile(outside + L"distant.shoot"));
    EXPECT_EQ(before, ReadFileText(m_panel->GunFilePath(0).c_str()));

    Json::Value gun;
    recoil::WriteBullet(gun, 0, {9, false, 4, false, 55});
    ASSERT_TRUE(WriteJsonFile((outside + L"mine.shoot").c_str(), gun));
    EXPECT_EQ(Result::Copied, m_panel->ImportGunFile(outside + L"mine.shoot"));
    EXPECT_EQ(L"9", Text(L"bullet_x_eidt"));
    EXPECT_EQ(L"55", Text(L"bullet_delay_eidt"));
    EXPECT_TRUE(m_panel->ExportGunFile(outside + L"copy.shoot"));
    EXPECT_EQ(ReadFileText((outside + L"mine.shoot").c_str()), ReadFileText((outside + L"copy.shoot").c_str()));

    EXPECT_TRUE(m_panel->ResetCurrentGun());
    EXPECT_EQ(before, ReadFileText(m_panel->GunFilePath(0).c_str()));
    RemoveFolderWithFiles(outside);
}

// A bullet is written only when it changed, bounded to what the mouse keeps, and never into a file that could
// not be read: the other bullets live in that file.
TEST_F(RecoilEditor, ABulletIsSavedOnlyWhenChangedBoundedAndNeverOverAFileThatCannotBeRead)
{
    RecordedFileNotices notices;
    const std::wstring path = m_panel->GunFilePath(0);
    // Held open by another program: it reads, but any write would fail.
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_TRUE(m_panel->SaveCurrentBullet());  // nothing changed: nothing written
    CloseHandle(held);
    EXPECT_TRUE(notices.notWritten.empty());

    Edit(L"bullet_x_eidt")->SetText(L"300");
    Edit(L"bullet_y_eidt")->SetText(L"-2");
    Edit(L"bullet_delay_eidt")->SetText(L"99999");
    ASSERT_TRUE(m_panel->SaveCurrentBullet());
    EXPECT_EQ(L"255", Text(L"bullet_x_eidt"));
    EXPECT_EQ(L"0", Text(L"bullet_y_eidt"));
    EXPECT_EQ(L"65535", Text(L"bullet_delay_eidt"));
    const recoil::Bullet saved = recoil::ReadBullet(ReadJsonFile(path.c_str()), 0);
    EXPECT_EQ(255, saved.x);
    EXPECT_EQ(0, saved.y);
    EXPECT_EQ(65535, saved.delay);

    // Locked: the file keeps its thirty bullets and the user is told once.
    const std::string before = ReadFileText(path.c_str());
    held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    Edit(L"bullet_x_eidt")->SetText(L"7");
    EXPECT_FALSE(m_panel->SaveCurrentBullet());
    CloseHandle(held);
    EXPECT_EQ(before, ReadFileText(path.c_str()));
    EXPECT_EQ(std::vector<std::wstring>{path}, notices.notUsable);
}

}  // namespace
