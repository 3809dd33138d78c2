// Every text the shipped layouts give a control fits that control in each shipped language: a text wider
// than the room its control leaves it (the control's width less its text padding) is cut off on screen.
// Texts may be wider only where the layout asks for an ellipsis or lets the text wrap. With Chinese chosen,
// no control shows an English word the language files did not give it.
#include "UiTestEnvironment.h"

#include "app/settings/MainFontTable.h"
#include "link/TextConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace DuiLib;

namespace {

// A window laid out from main.xml, for its shared fonts and styles; tags that only the main window knows
// become plain containers, so that the controls inside them are built and checked too.
class LayoutHost : public WindowImplBase {
public:
    LPCTSTR GetWindowClassName() const override { return _T("KestroTextFitHost"); }
    CDuiString GetSkinFile() override { return _T("main.xml"); }
    CControlUI* CreateControl(LPCTSTR) override { return new CVerticalLayoutUI; }
    CPaintManagerUI& Manager() { return m_pm; }
};

std::vector<std::wstring> ShippedLayouts()
{
    std::vector<std::wstring> layouts = {L"main.xml"};
    for (const wchar_t* folder : {L"XML\\DeviceXml\\", L"XML\\CustomControlXML\\"}) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((SkinFolder() + folder + L"*.xml").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            layouts.push_back(std::wstring(folder) + found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return layouts;
}

struct Overflow {
    std::wstring where;
    std::wstring text;
    int needed;
    int room;
};

// Text drawn in a fully transparent colour is not seen (0 means the default colour).
bool IsInvisibleColour(DWORD argb) { return argb != 0 && (argb >> 24) == 0; }

// A label-like control of fixed width whose one line of visible text needs more room than it has.
void CheckTexts(CPaintManagerUI& pm, CControlUI* control, const std::wstring& layout, std::vector<Overflow>& found)
{
    if (control == nullptr)
        return;
    if (auto* container = static_cast<CContainerUI*>(control->GetInterface(_T("Container"))))
        for (int i = 0; i < container->GetCount(); ++i)
            CheckTexts(pm, container->GetItemAt(i), layout, found);
    auto* label = static_cast<CLabelUI*>(control->GetInterface(_T("Label")));
    if (label == nullptr || control->GetInterface(_T("Edit")) != nullptr || control->GetInterface(_T("Combo")) != nullptr)
        return;
    const CDuiString text = label->GetText();
    const UINT style = label->GetTextStyle();
    if (text.IsEmpty() || label->GetFixedWidth() <= 0 || (style & (DT_END_ELLIPSIS | DT_WORDBREAK)) != 0 ||
        label->IsAutoCalcWidth() || IsInvisibleColour(label->GetTextColor()))
        return;
    const RECT padding = label->GetTextPadding();
    const int room = label->GetFixedWidth() - padding.left - padding.right;
    const SIZE size = CRenderEngine::GetTextSize(pm.GetPaintDC(), &pm, text, label->GetFont(), style);
    if (size.cx > room)
        found.push_back({layout + L" " + control->GetName().GetData(), text.GetData(), size.cx, room});
}

// Builds every shipped layout in the language and hands each root to the check.
template <typename Check>
void ForEachShippedLayout(LayoutHost& host, const wchar_t* language, Check check)
{
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(language));
    const std::vector<std::wstring> layouts = ShippedLayouts();
    ASSERT_GT(layouts.size(), 10u);
    for (const std::wstring& layout : layouts) {
        CDialogBuilder builder;
        std::unique_ptr<CControlUI> root(builder.Create(layout.c_str(), nullptr, &host, &host.Manager()));
        if (root == nullptr) {
            ADD_FAILURE() << "cannot build " << std::string(layout.begin(), layout.end());
            continue;
        }
        check(layout, root.get());
    }
}

class ShippedLayouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareUi();
        ASSERT_NE(nullptr, host.Create(nullptr, _T("text fit"), WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 1200, 768));
        // The fonts the program draws with, as every language switch sets them.
        BuildMainFontTable(host.Manager(), _T("MiSans Semibold"));
    }
    void TearDown() override { DestroyWindow(host.GetHWND()); }

    LayoutHost host;
};

TEST_F(ShippedLayouts, EveryTextFitsItsControlInEachLanguage)
{
    for (const wchar_t* language : {L"lan_cn.xml", L"lan_en.xml"}) {
        std::vector<Overflow> found;
        ForEachShippedLayout(host, language, [&](const std::wstring& layout, CControlUI* root) {
            CheckTexts(host.Manager(), root, layout, found);
        });
        for (const Overflow& o : found)
            ADD_FAILURE() << std::string(language, language + wcslen(language)) << ": "
                          << std::string(o.where.begin(), o.where.end()) << " needs " << o.needed << " px for its text, has "
                          << o.room << ": \"" << WideToUtf8(o.text) << "\"";
    }
}

// Words every language shows as they are: units, abbreviations, the program's name and the names printed on
// keys.
bool IsLanguageNeutral(const std::wstring& word)
{
    static const std::vector<std::wstring> neutral = {L"Hz",  L"DPI",   L"LOD", L"FPS",   L"RGB",    L"Kestro",
                                                      L"Win", L"Ctrl", L"Alt", L"Shift", L"Windows", L"WASD"};
    return std::find(neutral.begin(), neutral.end(), word) != neutral.end();
}

// The English words (two letters or more) a shown text holds that no language file translated.
void FindEnglishWords(CControlUI* control, const std::wstring& layout, std::vector<std::string>& found)
{
    if (auto* container = static_cast<CContainerUI*>(control->GetInterface(_T("Container"))))
        for (int i = 0; i < container->GetCount(); ++i)
            FindEnglishWords(container->GetItemAt(i), layout, found);
    // Keycaps carry the keys' own printed labels; edits show what the user types.
    if (control->GetInterface(_T("DeviceKeyButton")) != nullptr || control->GetInterface(_T("Edit")) != nullptr)
        return;
    const std::wstring text = control->GetText().GetData();
    std::wstring word;
    for (size_t i = 0; i <= text.size(); ++i) {
        const wchar_t c = i < text.size() ? text[i] : L' ';
        if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) {
            word += c;
            continue;
        }
        if (word.size() >= 2 && !IsLanguageNeutral(word)) {
            found.push_back(WideToUtf8(layout + L" " + control->GetName().GetData()) + ": \"" + WideToUtf8(text) +
                            "\"");
            return;
        }
        word.clear();
    }
}

TEST_F(ShippedLayouts, WithChineseChosenNoControlShowsAnEnglishWord)
{
    std::vector<std::string> found;
    ForEachShippedLayout(host, L"lan_cn.xml", [&](const std::wstring& layout, CControlUI* root) {
        FindEnglishWords(root, layout, found);
    });
    for (const std::string& where : found)
        ADD_FAILURE() << where;
}

}  // namespace
