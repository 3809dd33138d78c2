// The keyboard option controls as the main window drives them: a control changed, its value taken into
// the option record, the profile saved and the settings block written; each ends on the keyboard and in
// the profile file. Controls are looked up by name in the page.
#include "KeyboardPageFixture.h"

#include <cstdio>

namespace {

// Each test attaches the simulated keyboard and calls OnConnected, which sets the controls from
// what the keyboard holds. It then changes a control, copies the value into a
// KeyboardSystemSettings record and stores that on the page. SaveProfile and WriteSettingsBlock
// carry the stored record to the file and the keyboard, so the record must be stored before either
// runs.
constexpr int kModel = 11;

class KeyboardOptionTest : public KeyboardPageTest {
protected:
    // Builds its own page through CreatePage instead of calling the base SetUp. The controls have
    // to be on the page before a test calls OnConnected, or the connect finds nothing to set.
    void SetUp() override
    {
        CreatePage(L"6194.Json");
        for (int n = 0; n < 4; ++n) {
            AddOption(L"polling_rate_option_" + std::to_wstring(n));
            AddOption(L"repeat_delay_check_" + std::to_wstring(n));
        }
        AddOption(L"winlockflag_option");
        AddOption(L"wflag_option");
        AddOption(L"6flag_option");
        m_slider = new DuiLib::CSliderUI;
        m_slider->SetName(L"repeat_rate_slider");
        m_slider->SetMaxValue(31);
        // The page owns the controls added to it; the member pointers only borrow them and are
        // valid while this page lives.
        m_page->Add(m_slider);
        m_label = new DuiLib::CLabelUI;
        m_label->SetName(L"repeat_delay_time_label1");
        m_page->Add(m_label);
    }

    DuiLib::COptionUI* AddOption(const std::wstring& name)
    {
        auto* option = new DuiLib::COptionUI;
        option->SetName(name.c_str());
        m_page->Add(option);
        return option;
    }
    DuiLib::COptionUI* Option(const wchar_t* name)
    {
        // The cast is unchecked, so the name must be one that SetUp gave to an option, not to the
        // slider or the label.
        return static_cast<DuiLib::COptionUI*>(m_page->FindSubControl(name));
    }
    // The main window's way of finishing a change: record stored, profile saved, block written.
    void Commit(KeyboardSystemSettings settings)
    {
        m_page->SetSystemSettings(settings);
        m_page->SaveProfile();
        // A failed assertion here leaves only Commit; the calling test runs on to its own checks.
        ASSERT_EQ(1, m_page->WriteSettingsBlock(0, 0, 1, 0, 0));
    }

    DuiLib::CSliderUI* m_slider = nullptr;
    DuiLib::CLabelUI* m_label = nullptr;
};

struct FlagCase {
    const char* name;
    const wchar_t* control;
    // A pointer to member lets one test body read whichever record field the case names.
    uint16_t KeyboardSystemSettings::*field;
    // Index into the settings block that DeviceBlock(0) returns, for example 21 for WinLock.
    int deviceByte;
    const char* profileKey;
};

class KeyboardFlagOptionTest : public KeyboardOptionTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(KeyboardFlagOptionTest, FlagOptionEndsOnTheKeyboardAndInTheFile)
{
    const FlagCase& flag = GetParam();
    AttachKeyboard(kModel);
    m_page->OnConnected();
    EXPECT_FALSE(Option(flag.control)->IsSelected());

    Option(flag.control)->Selected(true, false);
    KeyboardSystemSettings settings = m_page->GetSystemSettings();
    // Only the flag under test is taken from its control; the other fields keep the values the
    // page's record held.
    if (std::wstring(flag.control) == L"winlockflag_option") settings.winFlag = m_page->GetWinLockOption();
    if (std::wstring(flag.control) == L"wflag_option") settings.wFlag = m_page->GetWFlagOption();
    if (std::wstring(flag.control) == L"6flag_option") settings.key6Flag = m_page->GetKey6FlagOption();
    Commit(settings);

    EXPECT_EQ(1, settings.*flag.field);
    EXPECT_EQ(1, DeviceBlock(0)[flag.deviceByte]);
    EXPECT_EQ(1, ProfileEntry()["SystemStages"][flag.profileKey].asInt());
    // A new connect shows what the keyboard holds.
    Option(flag.control)->Selected(false, false);
    // The option was just cleared without a Commit, so the keyboard still holds 1 and a selected
    // option can only come from this connect.
    m_page->OnConnected();
    EXPECT_TRUE(Option(flag.control)->IsSelected());
}

INSTANTIATE_TEST_SUITE_P(
    Flags, KeyboardFlagOptionTest,
    ::testing::Values(FlagCase{"WinLock", L"winlockflag_option", &KeyboardSystemSettings::winFlag, 21, "WinFlag"},
                      FlagCase{"WFlag", L"wflag_option", &KeyboardSystemSettings::wFlag, 19, "WFlag"},
                      FlagCase{"SixKey", L"6flag_option", &KeyboardSystemSettings::key6Flag, 20, "Key6Flag"}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return info.param.name; });

TEST_F(KeyboardOptionTest, PollingRateOptionEndsOnTheKeyboardAndInTheFile)
{
    AttachKeyboard(kModel);
    m_page->OnConnected();
    EXPECT_TRUE(Option(L"polling_rate_option_1")->IsSelected());  // the keyboard's own rate

    m_page->SetPollingRateOption(3);
    KeyboardSystemSettings settings = m_page->GetSystemSettings();
    settings.pollingRate = 3;
    Commit(settings);

    EXPECT_TRUE(Option(L"polling_rate_option_3")->IsSelected());
    // SetUp puts the options in no group, so the page itself has to clear the earlier choice.
    EXPECT_FALSE(Option(L"polling_rate_option_1")->IsSelected());
    EXPECT_EQ(3, DeviceBlock(0)[22]);
    EXPECT_EQ(3, ProfileEntry()["SystemStages"]["PollingRate"].asInt());
}

TEST_F(KeyboardOptionTest, RepeatOptionsStayInTheProfile)
{
    AttachKeyboard(kModel);
    m_page->OnConnected();
    // Taken before the change, because this test skips WriteSettingsBlock and the block must come
    // out identical.
    const sim::Bytes blockBefore = DeviceBlock(0);

    m_page->SetRepeatDelayOption(2);
    m_slider->SetValue(12);
    KeyboardSystemSettings settings = m_page->GetSystemSettings();
    settings.repeatDelay = 2;
    settings.repeat = static_cast<uint16_t>(m_page->GetRepeatRate());
    m_page->SetSystemSettings(settings);
    m_page->SaveProfile();

    EXPECT_EQ(12, ProfileEntry()["SystemStages"]["Repeat"].asInt());
    EXPECT_EQ(2, ProfileEntry()["SystemStages"]["RepeatDelay"].asInt());
    EXPECT_EQ(blockBefore, DeviceBlock(0));
    EXPECT_TRUE(Option(L"repeat_delay_check_2")->IsSelected());
    // Without a language the label shows the text key, then the delay.
    EXPECT_STREQ(L"Repeat_Delay_Time750ms", m_label->GetText().GetData());
}

TEST_F(KeyboardOptionTest, ChoicesOutsideTheRangeSelectTheFirst)
{
    for (int rate : {7, -1}) {
        // Starting from 2 on each pass makes the fallback visible: 7 and -1 both lie outside
        // positions 0 to 3, so the selection must move to 0.
        m_page->SetPollingRateOption(2);
        m_page->SetPollingRateOption(rate);
        EXPECT_TRUE(Option(L"polling_rate_option_0")->IsSelected()) << rate;
        EXPECT_FALSE(Option(L"polling_rate_option_2")->IsSelected()) << rate;
    }
    // 9 falls back to position 0, whose delay is 250 ms, where position 2 gives 750 ms.
    m_page->SetRepeatDelayOption(9);
    EXPECT_TRUE(Option(L"repeat_delay_check_0")->IsSelected());
    EXPECT_STREQ(L"Repeat_Delay_Time250ms", m_label->GetText().GetData());
}

}  // namespace
