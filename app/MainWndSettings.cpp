// CMainWnd: the per-user registry values shared with the program's sibling tools, the language switch and
// its drop-down list, and the message bar.
#include "app/MainWnd.h"

#include "app/log/AppLog.h"
#include "app/log/LogOnChange.h"
#include "app/settings/MainFontTable.h"
#include "app/settings/LanguageList.h"
#include "link/DebugOutput.h"
#include "link/PrivateMessages.h"

using namespace DuiLib;

namespace {

// Every value in this file lives under this one key of the current user. Sibling tools read the
// same path, so changing it here alone would cut them off.
constexpr const wchar_t* kSettingsKey = L"SOFTWARE\\Ivra";
// The value a failed query of "LANGUAGE" stands for; it matches no language, so the default one is used.
constexpr DWORD kUnreadLanguageId = 520;
// A position in the language list counted from 0, so the second entry. It must not be confused
// with a language id, which is what the registry stores.
constexpr int kDefaultLanguageIndex = 1;
constexpr const wchar_t* kMainFace = L"MiSans Semibold";
// The drop-down's size while open; ShowLanguageList sets both width and height to 0 when it
// closes.
constexpr int kListWidth = 136;
constexpr int kListHeight = 109;

// Writes one REG_DWORD under the settings key, creating the key when needed, and logs the outcome with the
// value's own lines.
struct DwordSettingLog {
    // Used when the key can be neither opened nor created; nothing is written then.
    const char* createFailed;
    // Used when the key is open but the value was not stored; the key is still flushed and closed.
    const char* setFailed;
    const char* succeeded;     // takes the value when it has a %d
};

// The outcome goes only to the log. Callers get no result, so they cannot make later steps depend
// on the write.
void WriteDwordSetting(const wchar_t* name, DWORD value, const DwordSettingLog& lines)
{
    HKEY key = nullptr;
    // RegCreateKeyExW opens the key if it exists and creates it otherwise, so no separate open is
    // needed.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        WriteLogFormat(lines.createFailed, static_cast<int>(GetLastError()));
        return;
    }
    if (RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) !=
        ERROR_SUCCESS)
        WriteLogFormat(lines.setFailed, static_cast<int>(GetLastError()));
    else
        WriteLogFormat(lines.succeeded, static_cast<int>(value));
    // Forces the change to disk before the handle is closed, instead of leaving it to the system's
    // delayed write.
    RegFlushKey(key);
    RegCloseKey(key);
}

std::wstring LanguageConfigPath()
{
    // The parts are joined without a separator, so the data folder has to end with one.
    return std::wstring(CMainWnd::GetDefaultDataFolder().GetData()) + L"Language.config";
}

}  // namespace

// ---- registry ----

int CMainWnd::ReadLanguageSetting()
{
    // Turns the stored language id into a position in the language list. A missing key returns the
    // default position at once; a missing value takes the longer way through kUnreadLanguageId to
    // the same default.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return kDefaultLanguageIndex;
    DWORD id = 0;
    DWORD size = sizeof(id);
    DWORD type = 0;
    // Type and size are checked as well as the result, because another program may have stored a
    // string or a number of another width under this name. The id is then 520, and the answer is
    // position 1.
    if (RegQueryValueExW(key, L"LANGUAGE", nullptr, &type, reinterpret_cast<BYTE*>(&id), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(id))
        id = kUnreadLanguageId;
    // Read every half second: the line is logged when the value changes, not on every read.
    static LogOnChange languageLog;
    languageLog.Write("RegQueryValueEx  t_nLanguageID  %d ", static_cast<int>(id));
    RegCloseKey(key);
    // The list is read from its file on each call, so the position fits the file as it is now.
    return FindLanguageIndex(ReadLanguageList(LanguageConfigPath()), static_cast<int>(id), kDefaultLanguageIndex);
}

// Takes the language's id, not its position in the list; ReadLanguageSetting makes the way back.
void CMainWnd::WriteLanguageSetting(int languageId)
{
    HKEY key = nullptr;
    // An existing key is opened, and only if that fails is one created. If both fail, the method
    // returns without a log line.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS &&
        RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE | KEY_WOW64_64KEY, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const DWORD value = static_cast<DWORD>(languageId);
    if (RegSetValueExW(key, L"LANGUAGE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) ==
        ERROR_SUCCESS) {
        WriteLogFormat("SetLanguageID %d ", languageId);
        DebugOutput(L"写成功！");
    }
    RegCloseKey(key);
}

void CMainWnd::WriteReturnFlag(int value)
{
    WriteDwordSetting(L"IvraReturn", static_cast<DWORD>(value),
                      {"RegCreateKeyEx  IvraReturn error %d ", "RegSetValueEx  IvraReturn error %d ",
                       "RegSetValueEx  IvraReturn ERROR_SUCCESS  Value=%d"});
}

void CMainWnd::WriteDeviceIndexSetting(int modelIndex)
{
    // The cast keeps the bits, so a model index of -1 is stored as 0xFFFFFFFF and
    // ReadDeviceIndexSetting turns it back into -1.
    WriteDwordSetting(L"IvraDeviceIndex", static_cast<DWORD>(modelIndex),
                      {"RegCreateKeyEx  IvraDeviceIndex error %d ", "RegSetValueEx  IvraDeviceIndex error %d ",
                       "RegSetValueEx  IvraDeviceIndex ERROR_SUCCESS  Value=%d"});
    // Set whether or not the registry took the value, so the window's own idea of the selected
    // device follows the request.
    m_selectedDeviceIndex = modelIndex;
}

void CMainWnd::WriteWindowHandleSetting()
{
    // Window handles keep their meaning in 32 bits, so 32-bit and 64-bit readers agree on the number.
    WriteDwordSetting(L"IvraWnd", HandleToULong(m_hWnd),
                      {"RegCreateKeyEx  IvraWnd error %d ", "RegSetValueEx  IvraWnd error %d ",
                       "RegSetValueEx  IvraWnd ERROR_SUCCESS "});
}

// Returns -1 if the key or the value cannot be read or has the wrong type or size. A stored -1
// looks the same to the caller.
int CMainWnd::ReadDeviceIndexSetting()
{
    // Read every half second: each line is logged when what it says changes, not on every read.
    static LogOnChange deviceIndexLog;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        deviceIndexLog.Write("RegOpenKeyEx  IvraDeviceIndex error %d ", static_cast<int>(GetLastError()));
        return -1;
    }
    int result = -1;
    DWORD value = 0;
    DWORD size = sizeof(value);
    DWORD type = 0;
    if (RegQueryValueExW(key, L"IvraDeviceIndex", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value)) {
        deviceIndexLog.Write("RegQueryValueEx  tError  %d ", static_cast<int>(GetLastError()));
    } else {
        result = static_cast<int>(value);
        deviceIndexLog.Write("RegQueryValueEx  IvraDeviceIndex  %d ", result);
    }
    RegCloseKey(key);
    return result;
}

// ---- language ----

void CMainWnd::BuildFontTable(LPCTSTR face) { BuildMainFontTable(m_pm, face); }

// Valid positions run from 0 to one less than the list's size: with three languages, 2 is listed
// and 3 is not. The sign is tested before the cast to an unsigned type.
bool CMainWnd::IsListedLanguage(int languageIndex)
{
    return languageIndex >= 0 &&
           static_cast<size_t>(languageIndex) < ReadLanguageList(LanguageConfigPath()).size();
}

void CMainWnd::ApplyLanguage(int languageIndex)
{
    // Choosing the current language again costs nothing: no file is loaded, no registry value is
    // written and no window is told.
    if (languageIndex == m_languageIndex)
        return;
    BuildFontTable(kMainFace);
    m_languageIndex = languageIndex;

    const std::vector<LanguageEntry> languages = ReadLanguageList(LanguageConfigPath());
    LanguageEntry chosen;   // an unknown index applies no language and stores 0
    if (languageIndex >= 0 && static_cast<size_t>(languageIndex) < languages.size())
        chosen = languages[static_cast<size_t>(languageIndex)];
    CResourceManager* resources = CResourceManager::GetInstance();
    // The order matters: the language is named, its file loaded, and only then are the texts
    // renewed, which would otherwise still come from the previous language.
    resources->SetLanguage(chosen.name.c_str());
    resources->LoadLanguage(chosen.file.c_str());
    resources->ReloadText();
    WriteLanguageSetting(chosen.id);

    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    // The open secondary windows repaint their texts; the colour window and the message box need nothing.
    for (HWND window : {m_hSetWnd, m_hAboutWnd, m_hMusicWnd, m_hUpdateWnd}) {
        // A handle may outlive its window, so it is tested before the send. Here the message
        // carries 0, unlike the one from the language options, which carries the chosen index.
        if (window != nullptr && ::IsWindow(window))
            ::SendMessageW(window, UIMSG_LANGUAGE_CHANGED, 0, 0);
    }
    // Texts differ in length between languages, so the layout is worked out again and not just
    // repainted.
    if (CControlUI* root = m_pm.GetRoot())
        root->NeedUpdate();
    m_pm.NeedUpdate();
}

// Adds one option per language to the drop-down. Nothing is removed first, so a second call on the
// same layout would list each language twice.
void CMainWnd::BuildLanguageList()
{
    const std::vector<LanguageEntry> languages = ReadLanguageList(LanguageConfigPath());
    CControlUI* found = m_pm.FindControl(_T("language_option_list_item_layout"));
    auto* container = found != nullptr ? static_cast<CContainerUI*>(found->GetInterface(_T("Container"))) : nullptr;
    if (container == nullptr)
        return;
    for (size_t i = 0; i < languages.size(); ++i) {
        auto* item = new COptionUI;
        // From here the container owns the item, which also gets its paint manager, so the
        // settings below run on an attached control.
        container->Add(item);
        CDuiString name;
        // The number is the position in the list. OnIndexedOptionChanged splits it off again and
        // sends it as the language to apply, so both places must agree on the prefix.
        name.Format(_T("%s%d"), _T("language_option_item_"), static_cast<int>(i));
        item->SetName(name);
        item->SetResourceText(true);
        item->SetText(languages[i].listText.c_str());
        item->SetToolTip(languages[i].listText.c_str());
        item->SetAttribute(_T("align"), _T("left"));
        item->SetAttribute(_T("style"), _T("macro_option_style"));
        // One group for all items, so selecting one clears the one selected before.
        item->SetGroup(_T("language_option_item"));
        item->SetAttribute(_T("endellipsis"), _T("true"));
        item->SetFixedHeight(20);
        item->SetPadding({0, 3, 0, 0});
        item->SetTextPadding({12, 0, 0, 0});
    }
    SelectLanguageItem(m_languageIndex);
}

void CMainWnd::SelectLanguageItem(int languageIndex)
{
    CDuiString name;
    name.Format(_T("%s%d"), _T("language_option_item_"), languageIndex);
    CControlUI* list = m_pm.FindControl(_T("language_option_list_layout"));
    CControlUI* found = list != nullptr ? m_pm.FindSubControlByName(list, name) : nullptr;
    auto* item = found != nullptr ? static_cast<COptionUI*>(found->GetInterface(_T("Option"))) : nullptr;
    CControlUI* opener = m_pm.FindControl(_T("language_option"));
    if (item == nullptr || opener == nullptr)
        return;
    // Marks the item without raising a selection event; otherwise showing the current language
    // would be taken as a request to change it.
    item->Selected(true, false);
    opener->SetText(item->GetText());
}

void CMainWnd::ShowLanguageList(bool show, RECT)
{
    CControlUI* list = m_pm.FindControl(_T("language_option_list_layout"));
    if (list == nullptr)
        return;
    list->SetVisible(show);
    // Keeps the opener in step when the list is closed from code. This raises a selection event
    // that can lead back here, but DuiLib's Selected does nothing when the state is unchanged, so
    // the round ends.
    SelectLanguageOption(show);
    list->SetFixedWidth(show ? kListWidth : 0);
    list->SetFixedHeight(show ? kListHeight : 0);
}

void CMainWnd::SelectLanguageOption(bool on)
{
    CControlUI* found = m_pm.FindControl(_T("language_option"));
    auto* opener = found != nullptr ? static_cast<COptionUI*>(found->GetInterface(_T("Option"))) : nullptr;
    if (opener != nullptr)
        opener->Selected(on, true);
}

// Shows the chosen text on the opener, then closes the list, which also clears the opener's
// selection.
void CMainWnd::SetLanguageOptionText(const CDuiString& text)
{
    if (CControlUI* opener = m_pm.FindControl(_T("language_option")))
        opener->SetText(text);
    ShowLanguageList(false, RECT{});
}

// ---- message bar ----

void CMainWnd::ShowMessageBar(LPCTSTR textKey, bool show)
{
    if (m_pMsgBosLayout == nullptr)
        return;
    // Hiding stops after this step: the old text stays in place and the focus is not moved.
    m_pMsgBosLayout->SetVisible(show);
    if (!show)
        return;
    // Showing the bar takes the focus away from the control that had it, such as an edit.
    if (m_pSetBtn != nullptr)
        m_pSetBtn->SetFocus();
    if (CControlUI* text = m_pm.FindControl(_T("MessageText"))) {
        // Set before the text, so that textKey is taken as a resource key and shown in the current
        // language.
        text->SetResourceText(true);
        text->SetText(textKey);
    }
}
