// The colour window driven by clicks and typing: presets, favourite slots, the R/G/B edits, the palette file
// behind them, and the modal run the main window uses for a DPI stage's colour.
#include "panels/ColorPaletteFile.h"
#include "panels/ColorSelectWnd.h"

#include "ColourWindowUser.h"
#include "link/JsonFile.h"
#include "tests/ui/UiTestSupport.h"

#include "tests/panels/SkinWindowTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace DuiLib;

namespace {

using skin_window_test::PrepareUi;
using skin_window_test::TestData;

// TestData() ends in a backslash, so the ".." steps from the test data folder to DefaultData
// beside it.
std::wstring DefaultFile() { return TestData() + L"..\\DefaultData\\color_option_info.config"; }

// CREATE_ALWAYS cuts an existing file to nothing first, so empty bytes leave a file of zero
// length, which the damaged-file test needs as one of its cases.
void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (!bytes.empty()) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// "<missing>" stands for every failed open, including a file that another handle holds without
// sharing. An existing empty file gives "" instead, so the two cases stay apart.
std::string ReadBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    if (!bytes.empty()) ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    return bytes;
}

// Gives each test a palette file of its own and a window working on it. Tests act through Open,
// Click and Type, then compare what the controls show with what Info reads back from the file.
class ColorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareUi();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        static int counter = 0;
        // The process id keeps test programs that run side by side apart, and the counter does the
        // same for the tests within one program.
        m_userFile = std::wstring(temp) + L"kestro_colour_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                     std::to_wstring(++counter) + L".config";
        // A file left under this name would be taken for the user's palette, and the default would
        // not be copied on the first open.
        DeleteFileW(m_userFile.c_str());
    }
    void TearDown() override
    {
        // The window goes before its object, because the messages sent during its destruction are
        // still handled by that object. A test may already have destroyed it, hence the IsWindow
        // check.
        if (m_window != nullptr && IsWindow(m_window->GetHWND())) DestroyWindow(m_window->GetHWND());
        m_window.reset();
        DeleteFileW(m_userFile.c_str());
    }

    void Open(DWORD colour)
    {
        m_window = std::make_unique<CColorSelectWnd>();
        // Both paths are set before Create, so whatever the window loads while it is being created
        // comes from these files.
        m_window->SetPaletteFiles(m_userFile, DefaultFile());
        ASSERT_NE(nullptr, m_window->Create(nullptr, L"PalletDialog", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 40, 40,
                                            800, 572));
        m_window->SetColor(colour);
        m_window->EnableSevenColor(0);
        // The copy appearing on disk is the sign that the palette has been set up. Where the test
        // put a file there beforehand, this can hold at once, and the pumping below gives the
        // window its time.
        ASSERT_TRUE(uitest::PumpUntil([&] { return GetFileAttributesW(m_userFile.c_str()) != INVALID_FILE_ATTRIBUTES; }));
        uitest::Pump(50);
    }

    // A name the window doesn't know fails the test with that name in the message, and null is
    // returned.
    CControlUI* Control(const wchar_t* name)
    {
        CControlUI* control = m_window->GetManager()->FindControl(name);
        EXPECT_NE(nullptr, control) << std::string(name, name + wcslen(name));
        return control;
    }
    std::wstring Text(const wchar_t* name) { return Control(name)->GetText().GetData(); }
    void Click(const std::wstring& name)
    {
        if (CControlUI* control = Control(name.c_str())) uitest::Click(m_window->GetHWND(), uitest::Centre(control));
        uitest::Pump(40);
    }
    // The first click opens the native edit that TypeIntoEdit waits for. A control that is no edit
    // becomes null in the cast and is reported there.
    void Type(const wchar_t* name, const std::wstring& text)
    {
        Click(name);
        skin_window_test::TypeIntoEdit(dynamic_cast<CEditUI*>(Control(name)), text);
        // Leaving the edit for the preview: its value is taken when it loses the focus.
        Click(L"color_show_btn");
    }
    // Parsed from disk on each call, so expectations see what was really stored and not what the
    // window holds in memory.
    Json::Value Info() const { return ReadJsonFile(m_userFile.c_str())["coloroptioninfo"]; }

    std::wstring m_userFile;
    std::unique_ptr<CColorSelectWnd> m_window;
};

TEST_F(ColorWindowTest, FirstOpenCopiesTheDefaultPaletteFile)
{
    Open(0xFF102030);
    // Compared as parsed JSON, so differences in spacing alone don't count.
    EXPECT_EQ(ReadJsonFile(DefaultFile().c_str()), ReadJsonFile(m_userFile.c_str()));
    // 0xFF102030 splits into red 0x10 = 16, green 0x20 = 32 and blue 0x30 = 48.
    EXPECT_EQ(L"16", Text(L"color_edit_r"));
    EXPECT_EQ(L"32", Text(L"color_edit_g"));
    EXPECT_EQ(L"48", Text(L"color_edit_b"));
    EXPECT_EQ(0xFF102030u, Control(L"color_show_btn")->GetBkColor());
    EXPECT_FALSE(Control(L"7color_layout")->IsVisible());
}

// The palette file is the user's: a damaged one is kept aside before the default takes its place.
TEST_F(ColorWindowTest, DamagedPaletteFileIsKeptAside)
{
    // The UTF-16 entry states its length of 6 because it contains zero bytes; built from the
    // literal alone, the string would end after three.
    const std::string damaged[] = {
        "",                                             // empty
        "{\"coloroptioninfo\": {\"palletDialogcoll",    // cut off
        std::string("\xFF\xFE{\0}\0", 6),              // UTF-16
        "[[[{\"coloroptioninfo\": 1}]]]",                // JSON, but no palette
    };
    for (const std::string& content : damaged) {
        SCOPED_TRACE(content);
        const std::wstring aside = m_userFile + L".damaged";
        // With no older copy around, the bytes compared below can only come from this round.
        DeleteFileW(aside.c_str());
        WriteBytes(m_userFile, content);
        Open(0xFF000000);
        EXPECT_EQ(content, ReadBytes(aside));
        EXPECT_EQ(ReadJsonFile(DefaultFile().c_str()), ReadJsonFile(m_userFile.c_str()));
        // The window works on the default palette and stores the user's choices in the new file.
        Click(L"color_option_2");
        EXPECT_EQ(2, Info()["palletDialogcoloroption_selectitem"].asInt());
        // The next Open replaces m_window and so deletes this object; its window has to be gone by
        // then.
        DestroyWindow(m_window->GetHWND());
        DeleteFileW(aside.c_str());
    }
}

TEST_F(ColorWindowTest, PresetBecomesTheColourAndItsChoiceIsStored)
{
    Open(0xFF000000);
    Click(L"color_option_2");
    // The expected colour is read from the control, so the test doesn't depend on which colours
    // the palette lists.
    const DWORD preset = Control(L"color_option_2")->GetBkColor();
    EXPECT_EQ(preset, m_window->GetColor());
    EXPECT_EQ(preset, Control(L"color_show_btn")->GetBkColor());
    EXPECT_EQ(std::to_wstring((preset >> 16) & 0xFF), Text(L"color_edit_r"));
    EXPECT_EQ(2, Info()["palletDialogcoloroption_selectitem"].asInt());
    EXPECT_EQ(ColorPaletteFile::ColourText(preset), Info()["palletDialogcoloroption"][2]["color"].asString());
}

TEST_F(ColorWindowTest, EmptyFavouriteIsFilledByTheNextColour)
{
    Open(0xFF000000);
    // Clicking an empty favourite only marks it as the target; the preset clicked next supplies
    // its colour. A user data of "1" then tells a filled slot from an empty one.
    Click(L"collect_color_option_3");
    Click(L"color_option_0");
    const DWORD preset = Control(L"color_option_0")->GetBkColor();
    CControlUI* slot = Control(L"collect_color_option_3");
    EXPECT_EQ(preset, slot->GetBkColor());
    EXPECT_EQ(std::wstring(L"1"), slot->GetUserData().GetData());
    const Json::Value info = Info();
    EXPECT_EQ(3, info["palletDialogcollectcoloroption_selectitem"].asInt());
    EXPECT_EQ("1", info["palletDialogcollectcoloroption"][3]["UserData"].asString());
    EXPECT_EQ(ColorPaletteFile::ColourText(preset), info["palletDialogcollectcoloroption"][3]["color"].asString());

    // Opened again: the slot keeps its colour, the stored favourite selection is not taken up again.
    DestroyWindow(m_window->GetHWND());
    uitest::Pump(30);
    Open(0xFF000000);
    EXPECT_EQ(preset, Control(L"collect_color_option_3")->GetBkColor());
    // The file still names favourite 3 as selected. Were that restored on opening, this preset
    // could land in the slot and replace its colour.
    Click(L"color_option_5");
    EXPECT_EQ(preset, Control(L"collect_color_option_3")->GetBkColor());
    EXPECT_EQ(3, Info()["palletDialogcollectcoloroption_selectitem"].asInt());
}

TEST_F(ColorWindowTest, TypedComponentsAreBoundedToAByte)
{
    Open(0xFF102030);
    // 300 is cut to 255, turning 0xFF102030 into 0xFF10FF30. The emptied blue edit then counts as
    // 0, which gives 0xFF10FF00; red and alpha stay as they were.
    Type(L"color_edit_g", L"300");
    EXPECT_EQ(L"255", Text(L"color_edit_g"));
    EXPECT_EQ(0xFF10FF30u, m_window->GetColor());
    Type(L"color_edit_b", L"");
    EXPECT_EQ(L"0", Text(L"color_edit_b"));
    EXPECT_EQ(0xFF10FF00u, m_window->GetColor());
    EXPECT_EQ(0xFF10FF00u, Control(L"color_show_btn")->GetBkColor());
}

TEST_F(ColorWindowTest, PaletteClickBecomesTheColour)
{
    Open(0xFF000000);
    Click(L"Pallet");
    auto* palette = dynamic_cast<CColorPaletteUI*>(Control(L"Pallet"));
    ASSERT_NE(nullptr, palette);
    // Which colour lies under the centre is left to the palette control. The test only asks that
    // it differs from the starting black and reaches the window, the preview and the edits alike.
    const DWORD picked = palette->GetSelectColor();
    EXPECT_NE(0xFF000000u, picked);
    EXPECT_EQ(picked, m_window->GetColor());
    EXPECT_EQ(picked, Control(L"color_show_btn")->GetBkColor());
    EXPECT_EQ(std::to_wstring(picked & 0xFF), Text(L"color_edit_b"));
}

TEST(ColorPaletteFileTest, ColoursAreEightUpperCaseHexDigitsAlphaFirst)
{
    EXPECT_EQ("FF12A0C8", ColorPaletteFile::ColourText(0xFF12A0C8));
    // Small values are padded with zeros to eight digits, and text that can't be parsed gives 0.
    EXPECT_EQ("0000000A", ColorPaletteFile::ColourText(0x0A));
    EXPECT_EQ(0xFF12A0C8u, ColorPaletteFile::ColourOfText("FF12A0C8"));
    EXPECT_EQ(0u, ColorPaletteFile::ColourOfText("not hex"));
}

TEST_F(ColorWindowTest, ModalRunGivesTheConfirmedColourOnly)
{
    PrepareUi();
    // The main window's run keeps its palette in the user's folder; a file the test made there goes again.
    const std::wstring userFile = ColorPaletteFile::UserPath();
    const bool userFileExisted = GetFileAttributesW(userFile.c_str()) != INVALID_FILE_ATTRIBUTES;
    DWORD chosen = 0;
    // Has to come before the run, which doesn't return until the window closes; the timer set here
    // fires from inside its message loop.
    colourwindow::PickPresetAndClose(1, L"okbtn");
    ASSERT_TRUE(RunColorSelectWnd(nullptr, 96, 0xFF000000, &chosen));
    EXPECT_EQ(0xFFFF7F00u, chosen);

    // A marker value: if the cancelled run wrote preset 3 or the starting colour to its output,
    // the marker would be lost.
    chosen = 0x12345678;
    colourwindow::PickPresetAndClose(3, L"laterbtn");
    EXPECT_FALSE(RunColorSelectWnd(nullptr, 96, 0xFF000000, &chosen));
    EXPECT_EQ(0x12345678u, chosen);
    if (!userFileExisted) DeleteFileW(userFile.c_str());
}

}  // namespace

namespace {

// The palette file is the user's: one that is there but cannot be read (held open by another program) is
// neither replaced by the default nor written, whatever the user picks meanwhile.
TEST_F(ColorWindowTest, UnreadablePaletteFileIsNeverReplaced)
{
    // Valid JSON whose stored preset, 3, differs from the presets clicked below, so any write
    // would change the bytes.
    const std::string content = "{\"coloroptioninfo\": {\"palletDialogcoloroption_selectitem\": 3}}";
    WriteBytes(m_userFile, content);
    // Share mode 0 makes every other attempt to open the file for reading or writing fail, while
    // its attributes stay readable, so the wait in Open still succeeds.
    HANDLE held = CreateFileW(m_userFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    Open(0xFF000000);
    Click(L"color_option_2");
    Click(L"collect_color_option_1");
    Click(L"color_option_5");
    // Released before the comparison, as ReadBytes would otherwise fail to open the file and
    // return "<missing>".
    CloseHandle(held);
    EXPECT_EQ(content, ReadBytes(m_userFile));
    EXPECT_EQ("<missing>", ReadBytes(m_userFile + L".damaged"));
}

// Stored preset and favourite indexes are checked before they pick a slot.
TEST(ColorPaletteFileTest, OnlyIndexesOfTheTwentySlotsAreTaken)
{
    // Only whole numbers from 0 to 19 pass, and everything else gives -1. The text "3" is not
    // converted and 3.5 is not rounded down. Null matters because JsonCpp's asInt turns it into 0,
    // which would pick the first slot.
    const struct {
        Json::Value stored;
        int index;
    } cases[] = {{0, 0}, {19, 19}, {20, -1}, {-1, -1}, {2147483647, -1}, {"3", -1}, {3.5, -1}, {Json::Value(), -1}};
    for (const auto& c : cases) EXPECT_EQ(c.index, ColorPaletteFile::SlotIndexOf(c.stored)) << c.stored.toStyledString();
}

}  // namespace
