// The headset's custom equaliser buttons, clicked through the main window's click handler on the headset page
// built from the shipped skin: the preset list and the profile afterwards, and the message for a taken name.
#include "profiles/CommandHostWnd.h"
#include "tests/devices/HeadsetPageWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace headsetwindow;

class HeadsetEqClicks : public HeadsetPageTest {
protected:
    void Click(LPCTSTR name)
    {
        CControlUI* button = m_window->Find<CControlUI>(name);
        ASSERT_NE(nullptr, button) << "no control " << std::wstring(name);
        TNotifyUI click{};
        click.sType = DUI_MSGTYPE_CLICK;
        click.pSender = button;
        m_host.OnClickNotify(click);
    }
    // The custom presets' names as the profile file holds them.
    std::vector<std::string> SavedNames() const
    {
        std::vector<std::string> names;
        const Json::Value saved = ReadJsonFile(m_page->GetProfilePath().c_str())["Device"][0]["CustomEQNameInfo"];
        for (const Json::Value& preset : saved)
            names.push_back(preset["Name"].asString());
        return names;
    }

    CommandHostWnd m_host;
};

TEST_F(HeadsetEqClicks, SaveAddsANamedPresetATakenNameIsToldAndDeleteRemovesTheSelectedOne)
{
    Open();
    m_host.page = m_page;
    m_page->SelectEqPreset(13);
    for (const wchar_t* name : {L"first", L"second"}) {
        Voice().SetCustomEqName(name);
        Click(_T("hs_EQ_btn_save"));
    }
    EXPECT_EQ((std::vector<std::wstring>{L"first", L"second"}), m_page->CustomEqNames());
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), SavedNames());
    EXPECT_TRUE(m_host.messages.empty());

    // A name already taken, in other case, adds nothing and says so.
    Voice().SetCustomEqName(L"FIRST");
    Click(_T("hs_EQ_btn_save"));
    EXPECT_EQ((std::vector<std::wstring>{L"message_text_5"}), m_host.messages);
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), SavedNames());

    Voice().SelectCustomEq(0);
    Click(_T("hs_EQ_btn_delete"));
    EXPECT_EQ((std::vector<std::wstring>{L"second"}), m_page->CustomEqNames());
    EXPECT_EQ((std::vector<std::string>{"second"}), SavedNames());

    // On a page of another kind the buttons do nothing.
    CTolvarenUSBDevice other;
    m_host.page = &other;
    Voice().SetCustomEqName(L"third");
    Click(_T("hs_EQ_btn_save"));
    Voice().SelectCustomEq(0);
    Click(_T("hs_EQ_btn_delete"));
    EXPECT_EQ((std::vector<std::string>{"second"}), SavedNames());
}

}  // namespace
