// CMacroControlUI: the macro editor of a keyboard or mouse page. It keeps the list of the page's macros,
// the list file "macro.config" and one ".mac" file per macro in step, shows the actions of the selected
// macro and records new actions from the hook events the main window passes on.
//
// Every macro action lives in one list, "macro_action_list_layout": loading, saving, recording (append,
// insert before or after the selected action, replace it), moves, hand-made mouse actions and delay edits
// all work on it, so whatever the user sees is what the macro file and the device receive. The selected
// action's delay is edited in "macro_delay"; the action menu works on the selected action too.
#pragma once

#include "duilib/UIlib.h"

#include <json/json.h>

#include <map>
#include <string>
#include <vector>

class CMacroActionControlUI;
class CMacroNameControlUI;
struct MacroAction;

// Why a change of the macro list gave no new macro.
enum class MacroListRefusal {
    None,
    ListFull,          // fifty macros already
    NotSaved,          // a file could not be read or written; the user was told which
    TooLong,           // an imported file holds more actions than a device keeps
    EventOutOfFormat,  // an imported file holds an action no device can play (RefusedImportEvent names it)
};

class CMacroControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    // How a recording times its actions.
    enum DelayMode { kDelayMeasured = 1, kDelayFixed = 2, kDelayNone = 3 };
    static constexpr int kMaxActionRows = 4000;
    static constexpr int kDefaultFixedDelay = 50;
    // CommitMacroRename's index when the name could not be stored (the user was told, the old name is back).
    static constexpr int kRenameNotSaved = -2;

    static DuiLib::CControlUI* CreateControl();

    CMacroControlUI() = default;
    ~CMacroControlUI() override;
    LPCTSTR GetClass() const override;  // "CMacroControlUI"
    void DoEvent(DuiLib::TEventUI& event) override;

    // Set-up by the page.
    void SetMacroFolder(const std::wstring& folder);
    const std::wstring& GetMacroFolder() const { return m_MacroFolder; }
    void LoadMacroList();
    std::vector<DuiLib::CDuiString> GetMacroNames() const { return m_MacroNames; }
    void SelectRecordDelayOption(bool on);

    // The macro list.
    // Empty when no macro was added; refusal says why.
    DuiLib::CDuiString AddMacro(MacroListRefusal* refusal = nullptr);
    // The list file is written first; only then do the row and the macro's file go (a file another entry
    // names stays). -1, with nothing changed, when the list could not be read or written (the user was told).
    int DeleteMacro(int index);
    int FindMacroIndexByTag(UINT_PTR tag);
    DuiLib::CDuiString CommitMacroRename(int& index);
    void RestoreMacroName(int index);
    int GetSelectedMacroIndex();
    int GetMacroCount();
    CMacroNameControlUI* GetMacroRow(int index);
    void SelectMacro(int index);
    void ShowSelectedMacro();

    // Macro files. Every write's failure is told to the user here, once; false when nothing was stored.
    // False when the file exists but could not be read: the list stays empty and nothing is saved over
    // the file until it loads again.
    bool LoadMacroFile(const std::wstring& path);
    bool WriteMacroFile(const std::wstring& path);
    bool SaveMacro();
    void CancelMacroEdit();
    // The new macro's name; empty when nothing was imported, and refusal says why.
    DuiLib::CDuiString ImportMacro(const std::wstring& path, MacroListRefusal* refusal = nullptr);
    const std::wstring& RefusedImportEvent() const { return m_refusedEvent; }
    bool ExportMacro(const std::wstring& path);

    // Recording.
    void StartRecording(int delayMode, int unused = 4);
    void StopRecording();
    bool IsCustomDelayChecked();
    void EnableFixedDelayEdit(bool on);
    int GetFixedDelay() const { return m_MacroFixedTime; }
    void OnRecordKeyAppend(WPARAM message, LPARAM record);
    void OnRecordKeyInsertBefore(WPARAM message, LPARAM record);
    void OnRecordKeyInsertAfter(WPARAM message, LPARAM record);
    void OnRecordKeyReplace(WPARAM message, LPARAM record);
    void OnRecordMouseAppend(WPARAM message, LPARAM record);
    void OnRecordMouseInsertBefore(WPARAM message, LPARAM record);
    void OnRecordMouseInsertAfter(WPARAM message, LPARAM record);
    void OnRecordMouseReplace(WPARAM message, LPARAM record);
    // Takes back the click that ended the recording by hiding the window (its close button, the tray icon):
    // the mouse hook passed its button's down and up on before the window saw the click. The rows return to
    // what they were before that button went down; nothing changes when anything else was recorded since.
    void TakeBackEndingClick();

    // The action list.
    int GetActionCount();
    CMacroActionControlUI* GetActionRow(int index);
    Json::Value GetActionEvent(int index);
    void SelectAction(int index);
    int GetSelectedActionIndex();
    int FindActionIndexByTag(UINT_PTR tag);
    void SetActionHover(int index, bool on);
    void DeleteSelectedAction();
    void ClearActions();
    void RemoveActionBeforeSelection();
    // The delay of the selected action, as the user typed it into "macro_delay" (kept within 0-65535).
    void SetSelectedActionDelay(long milliseconds);
    void MoveActionToTop();
    void MoveActionToBottom();
    void MoveActionUp();
    void MoveActionDown();
    void InsertMouseAction(int message, int sub);
    void InsertLeftButtonDown() { InsertMouseAction(0x201, 0); }
    void InsertLeftButtonUp() { InsertMouseAction(0x202, 0); }
    void InsertRightButtonDown() { InsertMouseAction(0x204, 0); }
    void InsertRightButtonUp() { InsertMouseAction(0x205, 0); }
    void InsertMiddleButtonDown() { InsertMouseAction(0x207, 0); }
    void InsertMiddleButtonUp() { InsertMouseAction(0x208, 0); }
    void InsertForwardButtonDown() { InsertMouseAction(0x20B, 0); }
    void InsertForwardButtonUp() { InsertMouseAction(0x20C, 0); }
    void InsertBackButtonDown() { InsertMouseAction(0x20B, 1); }
    void InsertBackButtonUp() { InsertMouseAction(0x20C, 1); }
    void InsertHorizontalMove(bool left) { InsertMouseAction(0x200, left ? 0 : 1); }
    void InsertVerticalMove(bool up) { InsertMouseAction(0x200, up ? 2 : 3); }
    void EnableEditControls(bool enable);

private:
    enum class Place { End, BeforeSelected, AfterSelected };
    enum class Recorder { KeyAppend, KeyBefore, KeyAfter, KeyReplace, MouseAppend, MouseBefore, MouseAfter, MouseReplace };

    DuiLib::CControlUI* Find(LPCTSTR name);
    DuiLib::CContainerUI* NameList();
    DuiLib::CContainerUI* ActionList();
    void EnableControl(LPCTSTR name, bool enable);
    void UpdateActionButtons();
    void ShowSelectedActionDelay();
    CMacroNameControlUI* BuildNameRow(const DuiLib::CDuiString& name, const DuiLib::CDuiString& guid);
    CMacroActionControlUI* BuildActionRow(const Json::Value& event, int index);
    // Rows for the events, after the rows the list holds.
    void BuildActionRows(const Json::Value& events);
    void FillActionRow(CMacroActionControlUI* row, const Json::Value& event);
    UINT_PTR FreeTag(DuiLib::CContainerUI* list);
    DuiLib::CDuiString AddNamedMacro(const DuiLib::CDuiString& firstName, bool numberedFromStart, bool select,
                                     MacroListRefusal* refusal);
    void ShowMacroList(const Json::Value& config);
    bool ListMatchesRows(const Json::Value& config);
    // The list file, when it can be changed: read, and naming the macros the rows show. changesARow: the
    // change is made on a row the user chose, which rows that followed a changed file may no longer show.
    bool ReadListForChange(Json::Value& config, bool changesARow);
    bool WriteMacroList(const Json::Value& config);
    // The shown macro's file exists but could not be read: no rows, and nothing saved over it.
    void ShowUnreadMacro(const std::wstring& path);
    bool NameTakenByOtherRow(const DuiLib::CDuiString& name, int exceptIndex);
    std::wstring SelectedMacroFile();
    void ReadFixedDelay();
    void StoreActionEvent(CMacroActionControlUI* row, const Json::Value& event);

    // Recording steps.
    void Record(Recorder recorder, WPARAM message, LPARAM record);
    bool PassKeyEvent(Recorder recorder, WPARAM message, LPARAM record, MacroAction& action);
    bool PassMouseEvent(Recorder recorder, WPARAM message, LPARAM record, MacroAction& action);
    void RecordAction(const MacroAction& action, Place place);
    void ReplaceSelectedAction(const MacroAction& action);
    int NextDelayValue();
    void ScrollActionListToEnd();
    // Keeps the rows as they stand when a mouse button goes down. True for that button's down and its up.
    bool FollowClick(bool mouse, WPARAM message);

    // The rows as they stood before the latest mouse button went down.
    struct RowBeforeClick {
        DuiLib::CDuiString action;  // the stored action
        long shownDelay = 0;        // a recording's newest row shows 0 ms, which a stored action never does
    };
    struct RowsBeforeClick {
        bool kept = false;
        UINT down = 0;  // the button's down message
        bool upSeen = false;
        int redioFlag = 0;
        std::map<UINT_PTR, RowBeforeClick> rows;  // by tag
    };
    RowsBeforeClick m_beforeClick;

    int m_MacroRedioTime = kDelayMeasured;
    int m_MacroRedioFlag = 0;
    int m_MacroFixedTime = kDefaultFixedDelay;
    DWORD m_MacroLastTick = 0;
    std::wstring m_MacroFolder;
    std::vector<DuiLib::CDuiString> m_MacroNames;  // as the list file holds them
    std::wstring m_ImportPath;
    std::wstring m_refusedEvent;
    unsigned m_listsShown = 0;  // how often the rows were filled from the list file
    unsigned m_macrosShown = 0;  // how often ShowSelectedMacro ran
    std::wstring m_unreadMacroFile;  // the shown macro's file, when it exists but could not be read
    std::map<std::wstring, DuiLib::CControlUI*> m_ownControls;  // Find's answers
};

// The repeat memories of the eight recorders are process-wide; tests start from a clean state with this.
void ResetMacroRecorderMemories();
