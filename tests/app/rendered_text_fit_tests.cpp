// Every text the running main window shows fits the place it is drawn in, in each shipped language: the
// window is built as the program builds it (every model's page), the keyboard and mouse pages are filled as
// a connected device fills them in that language (key tables, key lists, picture labels, placeholders), each
// tab of each tab layout and each hidden part is shown in turn and laid out, the key-set panel is opened on
// every page as a click on a key opens it, and a text that needs more room than its control gives it is
// reported: cut off, shortened to an ellipsis, or wrapped past the control's height. Edits are checked with
// their text or their placeholder, combos with each item both in the closed combo and in its open drop-down
// list, as that list lays out and draws it; a check box's caption sits beside its box.
// A control that reaches past the container that clips it, a floating label that another floating control
// covers, and a picture the skin does not hold are reported too. The window is also seen to be laid out
// before it first shows. The windows it opens (settings, about, firmware update, music light, colour, a
// message box) are walked the same way in each language, and the key field with every key name it shows.
#include "RenderedMainWindow.h"
#include "UiTestEnvironment.h"

#include "app/KeyPages.h"
#include "link/TextConvert.h"
#include "macro/MacroControlUI.h"
#include "panels/AboutWnd.h"
#include "panels/ColorSelectWnd.h"
#include "panels/MsgWnd.h"
#include "panels/MusicWnd.h"
#include "panels/SetWnd.h"
#include "panels/UpdateWnd.h"
#include "panels/keyset/KeySetControlUI.h"
#include "panels/keytables/KeyFunctionTable.h"
#include "tests/link/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace DuiLib;
using rendered_window::FillPagesAsConnected;
using rendered_window::RenderedMainWnd;

namespace {

bool IsInvisibleColour(DWORD argb) { return argb != 0 && (argb >> 24) == 0; }

std::wstring Where(CControlUI* control)
{
    std::wstring path;
    for (CControlUI* c = control; c != nullptr; c = c->GetParent())
        if (!c->GetName().IsEmpty())
            path = std::wstring(c->GetName().GetData()) + (path.empty() ? L"" : L" > " + path);
    return path;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

RECT Inside(RECT r, const RECT& padding)
{
    return {r.left + padding.left, r.top + padding.top, r.right - padding.right, r.bottom - padding.bottom};
}

// The file an image string names ("file='a.png' dest='...'" or the bare name).
std::wstring ImageFile(const std::wstring& image)
{
    const size_t file = image.find(L"file='");
    if (file == std::wstring::npos) return image.find(L'=') == std::wstring::npos ? image : std::wstring();
    const size_t end = image.find(L'\'', file + 6);
    return image.substr(file + 6, end == std::wstring::npos ? std::wstring::npos : end - file - 6);
}

// Where an image string draws its picture inside the control ("dest='l,t,r,b'"); empty when it names no place.
RECT ImageDest(const std::wstring& image)
{
    RECT dest = {};
    const size_t at = image.find(L"dest='");
    if (at != std::wstring::npos)
        swscanf(image.c_str() + at + 6, L"%ld,%ld,%ld,%ld", &dest.left, &dest.top, &dest.right, &dest.bottom);
    return dest;
}

// How far right of its box a check box's caption may start: the box and its text read as one.
constexpr int kMaxCaptionGap = 16;

// The font a combo draws its chosen item in (the layer keeps it to itself).
struct ComboFont : CComboUI {
    static int Of(const CComboUI& combo) { return combo.*(&ComboFont::m_iFont); }
};

// The texts of every function a user can give a key, in the current language.
std::vector<CDuiString> KeyFunctionNames()
{
    std::vector<CDuiString> names;
    auto add = [&](const wchar_t* key) {
        if (key != nullptr && *key != 0) names.push_back(CResourceManager::GetInstance()->GetText(key));
    };
    for (const KeyFunctionRows* rows : {&KeyFunctionTable.office, &KeyFunctionTable.mouseButton,
                                        &KeyFunctionTable.dpi, &KeyFunctionTable.system, &KeyFunctionTable.media})
        for (int i = 0; i < rows->count; ++i) add(rows->textKeys[i]);
    for (const wchar_t* key : KeyNameTable) add(key);
    return names;
}

// The characters of the text (each once) that the font has no glyph for. Line breaks and tabs are not drawn.
std::wstring MissingGlyphs(HDC dc, HFONT font, const std::wstring& text)
{
    if (text.empty())
        return std::wstring();
    std::vector<WORD> glyphs(text.size());
    const HGDIOBJ old = ::SelectObject(dc, font);
    const DWORD converted = ::GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                                               GGI_MARK_NONEXISTING_GLYPHS);
    ::SelectObject(dc, old);
    std::wstring missing;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool drawn = text[i] >= L' ';
        const bool lacking = converted == GDI_ERROR || glyphs[i] == 0xFFFF;
        if (drawn && lacking && missing.find(text[i]) == std::wstring::npos)
            missing += text[i];
    }
    return missing;
}

class TextFitWalk {
public:
    explicit TextFitWalk(CPaintManagerUI& pm) : m_pm(pm) {}

    // Checks the control and everything inside it that shows; hidden parts are shown for the check and
    // hidden again, each tab of a tab layout in turn.
    void Check(CControlUI* control)
    {
        CheckPictures(control);
        if (auto* option = static_cast<COptionUI*>(control->GetInterface(_T("Option"))))
            CheckCaptionBesideBox(option);
        if (auto* combo = static_cast<CComboUI*>(control->GetInterface(_T("Combo")))) {
            CheckCombo(combo);
            return;
        }
        if (auto* edit = static_cast<CEditUI*>(control->GetInterface(_T("Edit")))) {
            CheckEdit(edit);
            return;
        }
        CheckLabel(control);
        auto* container = static_cast<CContainerUI*>(control->GetInterface(_T("Container")));
        if (container == nullptr)
            return;
        CheckCovered(container);
        auto* tabs = static_cast<CTabLayoutUI*>(control->GetInterface(_T("TabLayout")));
        const int selected = tabs != nullptr ? tabs->GetCurSel() : -1;
        for (int i = 0; i < container->GetCount(); ++i) {
            CControlUI* item = container->GetItemAt(i);
            if (tabs != nullptr && i != tabs->GetCurSel()) {
                tabs->SelectItem(i, false);
                Relayout();
            }
            const bool hidden = !item->IsVisible();
            if (hidden) {
                item->SetVisible(true);
                Relayout();
            } else {
                CheckPlace(container, item);
            }
            Check(item);
            if (hidden) {
                item->SetVisible(false);
                Relayout();
            }
        }
        if (tabs != nullptr && selected >= 0 && tabs->GetCurSel() != selected) {
            tabs->SelectItem(selected, false);
            Relayout();
        }
    }

    // Checks a part of the window that shows only in some state (a page's key-set panel), shown in its place:
    // its hidden containers are shown and its tab layouts turned to it, as the window shows it.
    void CheckInPlace(CControlUI* control, const std::function<void()>& check = nullptr)
    {
        std::vector<std::pair<CControlUI*, int>> undo;  // (control, -1 to hide again | tab to select again)
        for (CControlUI* c = control; c != nullptr; c = c->GetParent()) {
            CControlUI* parent = c->GetParent();
            auto* tabs = parent ? static_cast<CTabLayoutUI*>(parent->GetInterface(_T("TabLayout"))) : nullptr;
            if (tabs != nullptr && tabs->GetItemAt(tabs->GetCurSel()) != c) {
                undo.push_back({parent, tabs->GetCurSel()});
                tabs->SelectItem(tabs->GetItemIndex(c), false);
            }
            if (!c->IsVisible()) {
                c->SetVisible(true);
                undo.push_back({c, -1});
            }
        }
        Relayout();
        if (check)
            check();
        else
            Check(control);
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
            if (it->second < 0)
                it->first->SetVisible(false);
            else
                static_cast<CTabLayoutUI*>(it->first->GetInterface(_T("TabLayout")))->SelectItem(it->second, false);
        }
        Relayout();
    }

    // Every name a user can give a key fits each of the labels a mouse page shows a key's function in: the
    // picture's labels and the function column of the key list.
    void CheckKeyFunctionLabels(CControlUI* page)
    {
        std::vector<CLabelUI*> labels;
        auto* picture = static_cast<CContainerUI*>(page->GetInterface(_T("Container")));
        CollectFunctionLabels(picture, labels);
        const std::vector<CDuiString> names = KeyFunctionNames();
        for (CLabelUI* label : labels) {
            const CDuiString kept = label->GetText();
            for (const CDuiString& name : names) {
                const size_t before = found.size();
                label->SetText(name);
                CheckLabel(label);
                if (found.size() > before) break;  // one text is enough to show the label is too small
            }
            label->SetText(kept);
        }
    }

    // Lays the whole window out again, as its next paint would.
    void Relayout()
    {
        RECT client;
        ::GetClientRect(m_pm.GetPaintWindow(), &client);
        m_pm.GetRoot()->SetPos(client, false);
    }

    std::vector<std::string> found;

private:
    // The labels that show a key's function: the picture's key labels ("key_<n>" buttons that show text) and
    // the second column of the key list's rows.
    void CollectFunctionLabels(CContainerUI* container, std::vector<CLabelUI*>& labels)
    {
        if (container == nullptr) return;
        for (int i = 0; i < container->GetCount(); ++i) {
            CControlUI* item = container->GetItemAt(i);
            const bool keyLabel = item->GetInterface(_T("DeviceKeyButton")) != nullptr && !item->GetText().IsEmpty();
            const bool listRow = item->GetInterface(_T("ListContainerElement")) != nullptr;
            if (keyLabel && item->IsVisible() && Width(item->GetPos()) > 0)
                labels.push_back(static_cast<CLabelUI*>(item->GetInterface(_T("Label"))));
            else if (listRow && static_cast<CContainerUI*>(item->GetInterface(_T("Container")))->GetCount() > 1)
                labels.push_back(static_cast<CLabelUI*>(
                    static_cast<CContainerUI*>(item->GetInterface(_T("Container")))->GetItemAt(1)->GetInterface(_T("Label"))));
            else
                CollectFunctionLabels(static_cast<CContainerUI*>(item->GetInterface(_T("Container"))), labels);
        }
    }

    // A label-like control whose visible text needs more room than it has, or has a character its font
    // cannot draw (a label that takes the width of its text only needs the characters).
    void CheckLabel(CControlUI* control)
    {
        auto* label = static_cast<CLabelUI*>(control->GetInterface(_T("Label")));
        if (label == nullptr || IsInvisibleColour(label->GetTextColor()))
            return;
        if (label->IsAutoCalcWidth()) {
            CheckGlyphs(control, label->GetText(), label->GetFont(), "");
            return;
        }
        CheckFits(control, label->GetText(), label->GetFont(), label->GetTextStyle(),
                  Inside(control->GetPos(), label->GetTextPadding()), "");
    }

    // An edit shows its text, or its placeholder while it is empty.
    void CheckEdit(CEditUI* edit)
    {
        const CDuiString text = edit->GetText();
        const CDuiString shown =
            !text.IsEmpty() ? text : CDuiString(CResourceManager::GetInstance()->GetText(edit->GetTipValue()));
        CheckFits(edit, shown, edit->GetFont(), DT_SINGLELINE, Inside(edit->GetPos(), edit->GetTextPadding()),
                  text.IsEmpty() ? "placeholder " : "");
    }

    // Each item a combo offers fits the closed combo, which shows the chosen one, and the row of its open
    // drop-down list.
    void CheckCombo(CComboUI* combo)
    {
        for (int i = 0; i < combo->GetCount(); ++i) {
            CControlUI* item = combo->GetItemAt(i);
            if (!item->IsVisible()) continue;
            CheckFits(combo, item->GetText(), ComboFont::Of(*combo), DT_SINGLELINE,
                      Inside(combo->GetPos(), combo->GetTextPadding()), "closed with ");
        }
        CheckDropDownRows(combo);
    }

    // The rows as the open drop-down list draws them: its own window lays them out (its border and, when the
    // rows do not all fit its height, its scroll bar take room from them) and draws them in its own fonts.
    void CheckDropDownRows(CComboUI* combo)
    {
        if (combo->GetCount() == 0 || Width(combo->GetPos()) <= 0 || !combo->IsEnabled() || !combo->Activate())
            return;
        CPaintManagerUI* listManager = combo->GetItemAt(0)->GetManager();
        if (!combo->IsDropDownOpen() || listManager == nullptr || listManager == &m_pm) {
            Report(combo, "opens no drop-down list");
            combo->CloseDropDown();
            return;
        }
        // Laid out as the list's first paint lays it out.
        RECT client = {};
        ::GetClientRect(listManager->GetPaintWindow(), &client);
        listManager->GetRoot()->SetPos(client, false);
        const TListInfoUI* info = combo->GetListInfo();
        for (int i = 0; i < combo->GetCount(); ++i) {
            CControlUI* item = combo->GetItemAt(i);
            if (!item->IsVisible()) continue;
            const RECT room = Inside(item->GetPos(), listManager->GetDPIObj()->Scale(info->rcTextPadding));
            CheckFits(combo, item->GetText(), info->nFont, DT_SINGLELINE, room, "drop-down row ", listManager);
        }
        combo->CloseDropDown();
    }

    // A check box (or option) that draws a box picture of its own shows its caption just right of the box,
    // wherever the text's alignment puts it in the control.
    void CheckCaptionBesideBox(COptionUI* option)
    {
        const RECT pos = option->GetPos();
        const std::wstring image = *option->GetNormalImage() != 0 ? option->GetNormalImage() : option->GetSelectedImage();
        const RECT box = m_pm.GetDPIObj()->Scale(ImageDest(image));
        if (Width(box) <= 0 || option->GetText().IsEmpty() || Width(pos) <= 0 || IsInvisibleColour(option->GetTextColor()))
            return;
        const RECT room = Inside(pos, option->GetTextPadding());
        HDC dc = m_pm.GetPaintDC();
        const HGDIOBJ old = ::SelectObject(dc, m_pm.GetFont(option->GetFont()));
        RECT need = {};
        ::DrawTextW(dc, option->GetText(), -1, &need, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
        ::SelectObject(dc, old);
        const UINT style = option->GetTextStyle();
        int textLeft = room.left;
        if (style & DT_CENTER)
            textLeft = room.left + (Width(room) - Width(need)) / 2;
        else if (style & DT_RIGHT)
            textLeft = room.right - Width(need);
        const int gap = textLeft - (pos.left + box.right);
        if (gap > kMaxCaptionGap)
            Report(option, "shows its caption " + std::to_string(gap) + " px right of its box: \"" +
                               WideToUtf8(option->GetText().GetData()) + "\"");
    }

    // The text in the font needs no more than the room: one line, or, where it wraps, lines no wider than
    // the room that all fit its height.
    void CheckFits(CControlUI* control, const CDuiString& text, int font, UINT style, const RECT& room,
                   const std::string& what, CPaintManagerUI* drawnBy = nullptr)
    {
        if (text.IsEmpty() || Width(control->GetPos()) <= 0)
            return;  // nothing shown, or not laid out: inside something of no size
        CPaintManagerUI& pm = drawnBy != nullptr ? *drawnBy : m_pm;
        CheckGlyphs(control, text, font, what, pm);
        HDC dc = pm.GetPaintDC();
        const HGDIOBJ old = ::SelectObject(dc, pm.GetFont(font));
        RECT need = {0, 0, (style & DT_WORDBREAK) && !(style & DT_SINGLELINE) ? Width(room) : 0, 0};
        ::DrawTextW(dc, text, -1, &need, DT_CALCRECT | DT_NOPREFIX | (style & (DT_WORDBREAK | DT_SINGLELINE)));
        ::SelectObject(dc, old);
        const std::string quoted = ": \"" + WideToUtf8(text.GetData()) + "\"";
        if (Width(need) > Width(room))
            Report(control, what + "needs " + std::to_string(Width(need)) + " px for its text, has " +
                                std::to_string(Width(room)) + quoted);
        else if ((style & DT_WORDBREAK) && Height(need) > Height(room))
            Report(control, what + "wraps to " + std::to_string(Height(need)) + " px, has " +
                                std::to_string(Height(room)) + quoted);
    }

    // Every character of the text has a glyph in the font it is drawn in: the text layer does not look for
    // a character in other fonts, so one the font lacks shows as an empty box.
    void CheckGlyphs(CControlUI* control, const CDuiString& text, int font, const std::string& what)
    {
        CheckGlyphs(control, text, font, what, m_pm);
    }
    void CheckGlyphs(CControlUI* control, const CDuiString& text, int font, const std::string& what,
                     CPaintManagerUI& pm)
    {
        const std::wstring missing = MissingGlyphs(pm.GetPaintDC(), pm.GetFont(font), text.GetData());
        if (!missing.empty())
            Report(control, what + "draws a box for \"" + WideToUtf8(missing) + "\", which its font lacks: \"" +
                                WideToUtf8(text.GetData()) + "\"");
    }

    // A floating control with text that a later floating sibling covers (drawn over it).
    void CheckCovered(CContainerUI* container)
    {
        for (int i = 0; i < container->GetCount(); ++i) {
            CControlUI* under = container->GetItemAt(i);
            if (!under->IsFloat() || !under->IsVisible() || under->GetText().IsEmpty()) continue;
            for (int j = i + 1; j < container->GetCount(); ++j) {
                CControlUI* over = container->GetItemAt(j);
                RECT common;
                const RECT a = under->GetPos(), b = over->GetPos();
                if (over->IsFloat() && over->IsVisible() && ::IntersectRect(&common, &a, &b))
                    Report(under, "is covered by " + WideToUtf8(over->GetName().GetData()));
            }
        }
    }

    // The pictures a shown control draws are in the skin.
    void CheckPictures(CControlUI* control)
    {
        std::vector<std::wstring> images = {control->GetBkImage(), control->GetForeImage()};
        if (auto* button = static_cast<CButtonUI*>(control->GetInterface(_T("Button"))))
            images.push_back(button->GetNormalImage());
        for (const std::wstring& image : images) {
            const std::wstring file = ImageFile(image);
            if (!file.empty() && m_pm.GetImageEx(file.c_str()) == nullptr)
                Report(control, "shows a picture the skin does not hold: " + WideToUtf8(file));
        }
    }

    // A shown control (not a container: those may be wider than what they hold) that reaches past the bottom
    // or the right of a container that does not scroll.
    void CheckPlace(CContainerUI* container, CControlUI* item)
    {
        if (container->GetVerticalScrollBar() != nullptr || container->GetHorizontalScrollBar() != nullptr ||
            item->GetInterface(_T("Container")) != nullptr)
            return;
        const RECT outer = container->GetPos();
        const RECT inner = {outer.left, outer.top, outer.right - container->GetInset().right,
                            outer.bottom - container->GetInset().bottom};
        const RECT pos = item->GetPos();
        if (pos.right <= pos.left || pos.bottom <= pos.top || inner.right <= inner.left)
            return;
        if (pos.bottom > inner.bottom + 1 || pos.right > inner.right + 1)
            Report(item, "reaches past its container by " + std::to_string(std::max(pos.right - inner.right,
                                                                                     pos.bottom - inner.bottom)) +
                             " px");
    }

    void Report(CControlUI* control, const std::string& what)
    {
        const std::string line = WideToUtf8(Where(control)) + " " + what;
        if (std::find(found.begin(), found.end(), line) == found.end()) found.push_back(line);
    }

    CPaintManagerUI& m_pm;
};

// Every key name the key-set panel's key field shows (a key pressed while the field has the focus shows
// its name, as the panel sets it) fits the field and has its characters in its font.
void CheckKeyNames(TextFitWalk& walk, CTolvarenUSBDevice* page)
{
    CKeySetControlUI* panel = KeySetPanelOf(page);  // the panel the window writes a pressed key's name to
    ASSERT_NE(nullptr, panel) << WideToUtf8(page->GetDataFolderName());
    CControlUI* field = panel->FindSubControl(_T("keyset_keyboard_text_edit"));
    ASSERT_NE(nullptr, field) << WideToUtf8(page->GetDataFolderName());
    walk.CheckInPlace(field, [&] {
        for (const wchar_t* key : KeyNameTable) {
            if (key == nullptr || *key == 0) continue;
            panel->SetKeyboardKeyText(key);
            walk.Check(field);
        }
        panel->SetKeyboardKeyText(_T(""));
    });
}

// Walks a secondary window, built as the program opens it in the current language, once it is laid out;
// each finding is named by the window.
void CheckSecondaryWindow(DuiLib::WindowImplBase& window, CPaintManagerUI& pm, const char* name,
                          std::vector<std::string>& found)
{
    PumpFor(50);
    TextFitWalk walk(pm);
    walk.Relayout();
    walk.Check(pm.GetRoot());
    for (const std::string& problem : walk.found)
        found.push_back(std::string(name) + ": " + problem);
    DestroyWindow(window.GetHWND());
}

std::wstring TempFile(const wchar_t* name)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"kestro_textfit_" + std::to_wstring(GetCurrentProcessId()) + name;
}

// The findings in every window the main window opens: settings (with a device's update row), about,
// firmware update, music light, colour and a message box with a real message.
std::vector<std::string> SecondaryWindowProblems(int language)
{
    std::vector<std::string> found;
    const DWORD style = WS_POPUP | WS_VISIBLE;
    const std::wstring dateFile = TempFile(L"_updatetime.config"), paletteFile = TempFile(L"_colour.config");
    {
        CSetWnd window;
        window.SetDataFiles(SkinFolder() + L"..\\DefaultData\\Language.config", dateFile);
        if (window.Create(nullptr, L"SetWnd", style, WS_EX_TOOLWINDOW, 40, 40, 630, 500) == nullptr) return {"no settings window"};
        window.SetMainWindow(nullptr, language);
        window.SetUpdateItems({FirmwareInfoTable[0], FirmwareInfoTable[1]});
        CheckSecondaryWindow(window, *window.GetManager(), "settings window", found);
    }
    {
        CAboutWnd window;
        if (window.Create(nullptr, L"AboutWnd", style, WS_EX_TOOLWINDOW, 40, 40, 800, 572) == nullptr) return {"no about window"};
        window.SetSoftwareVersion(L"1.0.0.0");
        CheckSecondaryWindow(window, *window.GetManager(), "about window", found);
    }
    {
        CUpdateWnd window;
        if (window.Create(nullptr, L"UpdateWnd", style, WS_EX_TOOLWINDOW, 40, 40, 800, 572) == nullptr) return {"no update window"};
        window.SetModelIndex(0);
        window.SetWiredConnection(1);
        CheckSecondaryWindow(window, *window.GetManager(), "update window", found);
    }
    {
        MusicWnd window;
        if (window.Create(nullptr, L"  ", style, WS_EX_TOOLWINDOW, 40, 40, 369, 276) == nullptr) return {"no music window"};
        CheckSecondaryWindow(window, *window.GetManager(), "music light window", found);
    }
    {
        CColorSelectWnd window;
        window.SetPaletteFiles(paletteFile, SkinFolder() + L"..\\DefaultData\\color_option_info.config");
        if (window.Create(nullptr, L"PalletDialog", style, WS_EX_TOOLWINDOW, 40, 40, 800, 572) == nullptr) return {"no colour window"};
        window.SetColor(0xFF20A0E0);
        CheckSecondaryWindow(window, *window.GetManager(), "colour window", found);
    }
    auto* box = new CMsgWnd;  // frees itself when its window ends
    if (box->Create(nullptr, L"MsgWnd", style, WS_EX_TOOLWINDOW, 40, 40, 420, 200) == nullptr) return {"no message box"};
    box->SetMessage(L"message_text_7", true);
    box->SetButtons(MSGWND_CONFIRM_AND_CANCEL);
    box->FitToMessage();
    CheckSecondaryWindow(*box, *box->GetManager(), "message box", found);
    DeleteFileW(dateFile.c_str());
    DeleteFileW(paletteFile.c_str());
    return found;
}

TEST(RenderedMainWindow, EveryShownTextFitsItsPlaceInEachLanguage)
{
    PrepareUi();
    PlaceShippedLanguageConfig();
    RenderedMainWnd window;
    ASSERT_NE(nullptr, window.Create(nullptr, _T("Ivra"), 0x96CA0000, 0, 0, 0, 1200, 768, nullptr));
    // Created visible, the window was laid out and initialised (its pages built, its place taken) before it
    // showed, with no message handled yet.
    EXPECT_NE(nullptr, window.GetThreadSlot(0).stopEvent) << "the window showed before its first layout";
    ASSERT_TRUE(PumpUntil([&] { return window.GetThreadSlot(0).stopEvent != nullptr; }, 10000));

    // Each page's macro list holds a macro, so its row (name and buttons) is walked too; the macros live in a
    // folder of the test's own.
    TempFolder macroFolder;
    for (PageFamily family : {PageFamily::Mouse, PageFamily::Keyboard}) {
        for (CTolvarenUSBDevice* page : window.Pages().Pages(family)) {
            auto* macros = dynamic_cast<CMacroControlUI*>(page->FindSubControl(_T("MacroControlItem")));
            ASSERT_NE(nullptr, macros) << WideToUtf8(page->GetDataFolderName());
            // The list is read anew from the test's folder: the page may show macros other tests left in the
            // program's data folder.
            macros->SetMacroFolder(macroFolder.Path());
            macros->LoadMacroList();
            if (macros->GetMacroCount() == 0) macros->AddMacro();
            ASSERT_EQ(1, macros->GetMacroCount()) << WideToUtf8(page->GetDataFolderName());
        }
    }

    const std::pair<int, const char*> languages[] = {{1, "English: "}, {0, "Chinese: "}};  // Language.config's order
    for (const auto& [language, languageName] : languages) {
        window.storedLanguage = language;
        window.SwitchLanguage(language);
        FillPagesAsConnected(window);
        TextFitWalk walk(window.Manager());
        walk.Relayout();
        walk.Check(window.Manager().GetRoot());
        // The key-set panel of each page, as a click on the page's first key opens it (a second click closes it).
        for (PageFamily family : {PageFamily::Mouse, PageFamily::Keyboard}) {
            for (CTolvarenUSBDevice* page : window.Pages().Pages(family)) {
                page->SelectKey(0);
                CControlUI* keySet = page->FindSubControl(_T("KeySetUI"));
                ASSERT_NE(nullptr, keySet) << WideToUtf8(page->GetDataFolderName());
                walk.CheckInPlace(keySet);
                CheckKeyNames(walk, page);
                page->SelectKey(0);
                if (family == PageFamily::Mouse) walk.CheckKeyFunctionLabels(page);
            }
        }
        for (const std::string& problem : walk.found)
            ADD_FAILURE() << languageName << problem;
        for (const std::string& problem : SecondaryWindowProblems(language))
            ADD_FAILURE() << languageName << problem;
    }
    DestroyWindow(window.GetHWND());
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace
