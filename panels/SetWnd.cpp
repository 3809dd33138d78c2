/*
 * Runs the settings window: language choice, date of the last update check and the list of
 * updatable firmware. RunSetWnd creates the window, hands it its data and blocks in ShowModal;
 * InitWindow finds the controls, and the window-init notice fills them from that data and two JSON
 * files. A language choice goes to the main window at once. Confirming updates queues the ticked
 * rows and posts kRunNextUpdate, which starts the run from the message loop.
 */
#include "panels/SetWnd.h"

#include "link/JsonFile.h"
#include "link/UserJsonFile.h"
#include "link/profile/ProfileJson.h"
#include "link/PrivateMessages.h"
#include "link/TextConvert.h"
#include "panels/FirmwareVersionText.h"
#include "panels/UpdateInfoListItemUI.h"
#include "panels/UpdateWnd.h"
#include "panels/UserDataFile.h"
#include "panels/WindowDpi.h"

#include <cstdio>

using namespace DuiLib;

namespace {

constexpr int kWidth = 630;
constexpr int kHeight = 500;
constexpr int kUpdateRowHeight = 40;
constexpr LPCTSTR kUpdateRowLayout = _T("XML\\CustomControlXML\\UpdateInfoListItem.xml");

// Text keys are compared by content, not by pointer, and an entry without a key is never the
// program's own.
bool IsApplicationEntry(const FirmwareInfoEntry& entry)
{
    const FirmwareInfoEntry& application = FirmwareInfoTable[kApplicationFirmwareRow];
    return entry.textKey != nullptr && wcscmp(entry.textKey, application.textKey) == 0;
}

std::wstring DefaultLanguageConfig()
{
    return std::wstring(CPaintManagerUI::GetInstancePath().GetData()) + L"DefaultData\\Language.config";
}

std::string Today()
{
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    char text[32] = {};
    // The numbers are not padded: the third month is written 3, not 03.
    std::snprintf(text, sizeof(text), "%d-%d-%d", now.wYear, now.wMonth, now.wDay);
    return text;
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(CSetWnd, CSecondaryWnd)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, CSetWnd::OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, CSetWnd::OnItemSelect)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, CSetWnd::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_WINDOWINIT, CSetWnd::OnWindowInit)
DUI_END_MESSAGE_MAP()

CSetWnd::CSetWnd() : m_languageConfig(DefaultLanguageConfig()), m_updateTimeFile(UserDataFilePath(L"updatetime.config")) {}

CSetWnd::~CSetWnd() = default;

LPCTSTR CSetWnd::GetWindowClassName() const { return _T("SetWnd"); }

// The window object lives on the stack of RunSetWnd, so it must not be deleted when its window is
// gone.
void CSetWnd::OnFinalMessage(HWND) {}

CDuiString CSetWnd::GetSkinFile() { return _T("setwnd.xml"); }

// Takes effect only when called before the window-init notice, whose handler reads both files.
void CSetWnd::SetDataFiles(std::wstring languageConfig, std::wstring updateTimeFile)
{
    m_languageConfig = std::move(languageConfig);
    m_updateTimeFile = std::move(updateTimeFile);
}

void CSetWnd::SetMainWindow(HWND mainWindow, int languageIndex)
{
    m_mainWindow = mainWindow;
    m_languageIndex = languageIndex;
}

SIZE CSetWnd::GetWindowSize() const
{
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

void CSetWnd::InitWindow()
{
    FindCaptionButtons();
    m_pLaterBtn = m_pm.FindControl(_T("laterbtn"));
    // A control that is missing or of another class becomes null here, and the code that fills the
    // list and the combo checks for that.
    m_pUpdateList = dynamic_cast<CListUI*>(m_pm.FindControl(_T("device_update_list_info")));
    m_pLanguageCombo = dynamic_cast<CComboUI*>(m_pm.FindControl(_T("Language_combox_info")));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSetWnd::OnWindowInit(TNotifyUI&)
{
    FillLanguageCombo();
    ReadLastUpdateDate();
    FillUpdateList();
}

void CSetWnd::FillUpdateList()
{
    if (m_pUpdateList == nullptr) return;
    for (size_t i = 0; i < m_updateItems.size(); ++i) {
        const FirmwareInfoEntry& entry = m_updateItems[i];
        CDialogBuilder builder;
        CControlUI* content = builder.Create(kUpdateRowLayout, nullptr, nullptr, &m_pm, nullptr);
        // Ends the fill instead of skipping one row, so the row at position i stands for
        // m_updateItems[i]. No row has been allocated yet, so nothing is left over.
        if (content == nullptr) return;
        auto* row = new CUpdateInfoListItemUI;
        row->SetFixedHeight(kUpdateRowHeight);
        row->Add(content);
        m_pUpdateList->Add(row);
        if (CControlUI* check = row->FindSubControl(_T("check_name_select"))) check->SetText(entry.textKey);
        // The program's own row shows its software version; a device's, its firmware version.
        row->SetOldVersionText(IsApplicationEntry(entry) ? CDuiString(entry.extra) : FirmwareVersionText(entry.version));
        // The row starts up to date, as its layout shows it; firmware the check calls old says so.
        if (i < m_updateStates.size()) row->SetState(m_updateStates[i]);
    }
}

void CSetWnd::FillLanguageCombo()
{
    if (m_pLanguageCombo == nullptr) return;
    // A file of another shape (an array, entries that are not objects) gives no items, not an exception.
    const Json::Value file = ReadJsonFile(m_languageConfig.c_str());
    const Json::Value& languages = profile_json::Member(file, "Language");
    if (!languages.isArray()) return;
    for (Json::ArrayIndex i = 0; i < languages.size(); ++i) {
        const Json::Value& text = profile_json::Member(languages[i], "Language_text");
        auto* item = new CListLabelElementUI;
        // A text key shows in the current language; a plain name shows as it is.
        item->SetText(Utf8ToWide(text.isString() ? text.asString() : std::string()).c_str());
        m_pLanguageCombo->Add(item);
    }
    // The index comes from the caller and may not fit the file: with three languages only 0 to 2
    // select an item.
    if (m_languageIndex >= 0 && m_languageIndex < m_pLanguageCombo->GetCount())
        m_pLanguageCombo->SelectItem1(m_languageIndex, true, false);
}

namespace {

bool HoldsUpdateDate(const Json::Value& document)
{
    // The object checks come first because looking up a key in a JSON value of another kind, such
    // as a string, is an error in JsonCpp; a key that is missing gives null and fails the check.
    return document.isObject() && document["updatelasttime"].isObject() &&
           document["updatelasttime"]["value"].isString();
}

}  // namespace

// Takes the date from the file when it can be used, else today's. Today's date is also stored when
// the file may be written, so the next opening shows that date and not a new one.
void CSetWnd::ReadLastUpdateDate()
{
    const UserJsonDocument file = ReadUserJsonFileAndTell(m_updateTimeFile.c_str(), HoldsUpdateDate);
    if (file.state == UserFileState::Ok) {
        m_lastUpdateDate = Utf8ToWide(file.value["updatelasttime"]["value"].asString());
        return;
    }
    const std::string today = Today();
    m_lastUpdateDate = Utf8ToWide(today);
    // A file that is there but cannot be read keeps its date; it is not written over (the user was told).
    if (!file.Writable()) return;
    Json::Value document(Json::objectValue);
    document["updatelasttime"]["value"] = today;
    WriteUserJsonFile(m_updateTimeFile.c_str(), document, HoldsUpdateDate);
}

void CSetWnd::OnItemSelect(TNotifyUI& msg)
{
    // Other lists and combos send the same notice, so only the language combo is let through, and
    // only when there is a main window to tell.
    if (msg.pSender == nullptr || msg.pSender != m_pLanguageCombo || m_mainWindow == nullptr) return;
    const int index = m_pLanguageCombo->GetCurSel();
    if (index < 0) return;
    // Stored before the message goes out: SendMessageW returns only after the main window has
    // handled it, and anything that handling sends back here finds the new index.
    m_languageIndex = index;
    ::SendMessageW(m_mainWindow, UIMSG_LANGUAGE_CHANGED, static_cast<WPARAM>(index), 0);
}

CUpdateInfoListItemUI* CSetWnd::UpdateRow(int index)
{
    return m_pUpdateList != nullptr ? dynamic_cast<CUpdateInfoListItemUI*>(m_pUpdateList->GetItemAt(index)) : nullptr;
}

bool CSetWnd::AnyUpdateRowChecked()
{
    // The result is a position, so 0 is a ticked first row and only a negative value means none.
    return FindUpdateRow([](CUpdateInfoListItemUI& row) { return row.IsChecked(); }) >= 0;
}

void CSetWnd::ShowUpdateButton(bool show)
{
    if (CControlUI* button = m_pm.FindControl(_T("update_fw_and_qj"))) {
        button->SetEnabled(show);
        button->SetVisible(show);
    }
}

void CSetWnd::OnSelectChanged(TNotifyUI& msg)
{
    // A row that finishes its update is unticked meanwhile: the button comes back once the run is over.
    if (msg.pSender != nullptr && msg.pSender->GetName() == _T("check_name_select"))
        ShowUpdateButton(!UpdatesRunning() && AnyUpdateRowChecked());
}

void CSetWnd::OnClick(TNotifyUI& msg)
{
    if (msg.pSender == nullptr) return;
    const CDuiString name = msg.pSender->GetName();
    auto* tabs = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(_T("get_update_tab_layout")));
    // A button missing from the layout is null and cannot match, as a null sender has already been
    // turned away above.
    if (msg.pSender == m_pCloseBtn || msg.pSender == m_pLaterBtn) {
        Close(0);
    } else if (OnCaptionButtonClick(msg.pSender)) {
        return;
    } else if (name == _T("set_in_update_wnd_btn")) {
        if (CControlUI* tip = m_pm.FindControl(_T("update_tishi_layout"))) tip->SetVisible(false);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (name == _T("update_fw_and_qj")) {
        // Tab 1 asks for confirmation and tab 0 holds the list; nothing is queued until
        // "update_OK_btn" is clicked.
        if (tabs != nullptr) tabs->SelectItem(1);
    } else if (name == _T("update_OK_btn")) {
        // The ticks are read before anything else changes, and the button is hidden so that the
        // same rows cannot be started a second time during the run.
        QueueCheckedRows();
        ShowUpdateButton(false);
        if (tabs != nullptr) tabs->SelectItem(0);
        // The list shows the waiting rows before the first update window opens over it.
        ::PostMessageW(m_hWnd, kRunNextUpdate, 0, 0);
    }
}

LRESULT CSetWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // Left FALSE for the messages handled below too, so the library goes on with its own
    // processing of them.
    bHandled = FALSE;
    // The updater's status broadcast reaches this window too and means nothing here: the run's steps come
    // from the update window and, once it has closed, from the main window.
    if (uMsg == kRunNextUpdate) {
        RunNextUpdate();
    } else if (uMsg == WM_DPICHANGED) {
        ApplyDpiChange(m_hWnd, m_pm, wParam, lParam);
    } else if (uMsg == UIMSG_LANGUAGE_CHANGED) {
        RedrawInNewLanguage();
    }
    return 0;
}

// Returns only when the window has closed. openWindow must not be null; it holds the handle just
// while the window is open, so the caller can send it messages such as a language change.
void RunSetWnd(HWND owner, int dpi, int languageIndex, const UpdatePageRows& updateRows,
               FirmwareUpdateLauncher launchUpdate, int centre, HWND* openWindow)
{
    CSetWnd window;
    if (window.Create(owner, _T("SetWnd"), WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, kWidth, kHeight) == nullptr)
        return;
    window.SetDPI(dpi);
    // The owner, language and rows must be set before the window-init notice, as its handler fills
    // the combo and the list from them once.
    window.SetMainWindow(owner, languageIndex);
    window.SetUpdateItems(updateRows.items, updateRows.states, updateRows.targets);
    window.SetUpdateLauncher(std::move(launchUpdate));
    if (centre != 0) {
        window.CenterWindow();
    } else {
        RECT ownerRect = {};
        ::GetWindowRect(owner, &ownerRect);
        const SIZE size = window.GetWindowSize();
        // The window's right edge lies 30 units inside the owner's and its top 60 units below,
        // scaled from 96 DPI. At 144 these are 45 and 90 pixels: an owner with right 1500 and top
        // 100 gives right 1455 and top 190.
        const int right = ownerRect.right - MulDiv(30, dpi, 96);
        const int top = ownerRect.top + MulDiv(60, dpi, 96);
        ::SetWindowPos(window.GetHWND(), nullptr, right - size.cx, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    *openWindow = window.GetHWND();
    window.ShowModal();
    *openWindow = nullptr;
}
