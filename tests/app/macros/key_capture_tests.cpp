// The key capture as the main window runs it: each key record the hook hands to OnHookSingleKey becomes the
// key function of the shipped key-assignment panel of a keyboard or mouse page, with the key's name in the
// key edit, in the language the program shows.
#include "tests/app/selections/SelectionHostWnd.h"
#include "tests/panels/keyset/KeySetPanelWindow.h"

#include "PagePanelBuilder.h"

#include "panels/keyset/KeySetControlUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace DuiLib;

namespace {

class CaptureHostWnd : public SelectionHostWnd {
public:
    using SelectionHostWnd::SelectionHostWnd;
    using CMainWnd::OnHookSingleKey;
};

struct Press {
    DWORD scanCode;
    bool extended;
};

struct CaptureCase {
    const char* name;
    std::vector<Press> keys;
    uint8_t code;       // the modifier bits
    uint8_t usage;      // the key's usage; 0 for a modifier alone
    int modifierBox;    // the selected key_ComBox_check_<n>; 0 for none
    const wchar_t* text;  // the key edit's text
};

const Press kA = {0x1E, false};
const Press kRightCtrl = {0x1D, true};

const CaptureCase kCaptureCases[] = {
    {"right Ctrl, then A", {kRightCtrl, kA}, 0x10, 0x04, 5, L"A"},
    {"A alone", {kA}, 0x00, 0x04, 0, L"A"},
    {"left Ctrl alone", {{0x1D, false}}, 0x01, 0x00, 1, L""},
    {"right Shift alone", {{0x36, true}}, 0x20, 0x00, 6, L""},
    {"left Alt, then A", {{0x38, false}, kA}, 0x04, 0x04, 3, L"A"},
    {"keypad Enter", {{0x1C, true}}, 0x00, 0x58, 0, L"Num Enter"},
    {"main Enter", {{0x1C, false}}, 0x00, 0x28, 0, L"Enter"},
    {"Caps Lock", {{0x3A, false}}, 0x00, 0x39, 0, L"Caps Lock"},
    {"Num Lock", {{0x45, true}}, 0x00, 0x53, 0, L"Num Lock"},
    {"Scroll Lock", {{0x46, false}}, 0x00, 0x47, 0, L"Scroll Lock"},
    {"Pause, which shares Num Lock's scan code", {{0x45, false}}, 0x00, 0x48, 0, L"Pause"},
    {"a key the table does not know leaves A", {kA, {0x59, false}}, 0x00, 0x04, 0, L"A"},
    {"a scan code beyond one byte leaves A", {kA, {0x11E, false}}, 0x00, 0x04, 0, L"A"},
};

template <typename Page>
class KeyCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        keysettest::PrepareSkin();
        m_page = std::make_unique<Page>(m_log);
        m_panel = m_panels.Build<CKeySetControlUI>(*m_page, L"KeySetControl.xml");
        ASSERT_NE(nullptr, m_panel);
        m_panel->BindControls();
        m_panel->SetDeviceKind(m_page->GetDeviceKind());
        m_panel->ResetControls();
        m_host.page = m_page.get();
    }

    // The user focused the key edit of key `key`: its keyboard page is shown, nothing captured yet.
    void StartCapture(uint16_t key)
    {
        const KeyFunction none = {key, 0x20, 0, 0};
        m_panel->SetKeyFunctions({none, none});
        m_panel->SetFunctionSwitch(CKeySetControlUI::kPageKeyboard, true);
        m_panel->SelectCombinationKey(-1, false);
        m_panel->SetKeyboardKeyText(L"");
    }

    // Each key goes down and up, as the hook delivers it.
    void Capture(const std::vector<Press>& keys)
    {
        for (const Press& press : keys) {
            for (WPARAM message : {WM_KEYDOWN, WM_KEYUP}) {
                KBDLLHOOKSTRUCT record = {};
                record.scanCode = press.scanCode;
                record.flags = press.extended ? LLKHF_EXTENDED : 0;
                m_host.OnHookSingleKey(message, reinterpret_cast<LPARAM>(&record));
            }
        }
    }

    // Each case on a fresh capture for key `key`. Capturing writes nothing to the device or the profile.
    void ExpectEachCaptured(const std::vector<CaptureCase>& cases, uint16_t key)
    {
        for (const CaptureCase& c : cases) {
            SCOPED_TRACE(c.name);
            StartCapture(key);
            Capture(c.keys);
            const KeyFunction captured = Captured();
            EXPECT_EQ(key, captured.keyIndex);
            EXPECT_EQ(0x20, captured.type);
            EXPECT_EQ(c.code, captured.code);
            EXPECT_EQ(c.usage, captured.parameter & 0xFF);
            EXPECT_EQ(c.modifierBox, SelectedModifierBox());
            EXPECT_EQ(std::wstring(c.text), ShownText());
        }
        EXPECT_EQ("", m_log.Joined());
    }

    KeyFunction Captured() { return m_panel->GetKeyFunction().current; }
    std::wstring ShownText() { return m_panel->FindSubControl(L"keyset_keyboard_text_edit")->GetText().GetData(); }
    // The one combination check box that is selected (1-8), 0 when none is.
    int SelectedModifierBox()
    {
        int selected = 0;
        for (int n = 1; n <= 8; ++n) {
            auto* box = static_cast<COptionUI*>(
                m_panel->FindSubControl((L"key_ComBox_check_" + std::to_wstring(n)).c_str())->GetInterface(L"Option"));
            if (box->IsSelected()) selected = selected == 0 ? n : -1;
        }
        return selected;
    }

    PagePanelBuilder m_panels;  // outlives the page
    CallLog m_log;
    std::unique_ptr<Page> m_page;
    CKeySetControlUI* m_panel = nullptr;  // owned by the page
    CaptureHostWnd m_host{m_log};
};

using KeyboardKeyCapture = KeyCaptureTest<RecordingKeyboardPage>;
using MouseKeyCapture = KeyCaptureTest<RecordingMousePage>;

TEST_F(KeyboardKeyCapture, EachKeyBecomesItsFunctionAndShowsItsName)
{
    ExpectEachCaptured(std::vector<CaptureCase>(std::begin(kCaptureCases), std::end(kCaptureCases)), 0x41);
}

TEST_F(MouseKeyCapture, TheMousePagesPanelCapturesAlike)
{
    ExpectEachCaptured({kCaptureCases[0], kCaptureCases[5], kCaptureCases[8]}, 3);
}

TEST_F(KeyboardKeyCapture, NothingHappensWithoutAKeyPageOrARecord)
{
    StartCapture(0x41);
    Capture({kA});
    m_host.OnHookSingleKey(WM_KEYDOWN, 0);
    EXPECT_EQ(std::wstring(L"A"), ShownText());

    m_host.page = nullptr;
    Capture({kRightCtrl});
    EXPECT_EQ(0, SelectedModifierBox());
    EXPECT_EQ(0x04, Captured().parameter & 0xFF);
}

}  // namespace
