// CMacroControlUI: the action list of the selected macro: its rows, selection, removal, moves, hand-made
// mouse actions, and the editing controls a recording locks.
#include "macro/MacroControlUI.h"

#include "macro/MacroActionControlUI.h"
#include "macro/MacroFiles.h"
#include "macro/RecorderTables.h"

#include "duilib/Core/UIInvalidateBatch.h"
#include "link/JsonValueAccess.h"

#include <algorithm>
#include <string>

using namespace DuiLib;

namespace {

// Rows of a loaded macro built with their parts at once: more than a list shows before it is scrolled, so a
// shown macro's first rows have their parts before the list is laid out. The others get them as they come into view.
constexpr Json::ArrayIndex kRowsBuiltWithParts = 64;

// These are the values of WM_XBUTTONDOWN, WM_XBUTTONUP and WM_MOUSEMOVE.
constexpr int kXButtonDown = 0x20B;
constexpr int kXButtonUp = 0x20C;
constexpr int kMouseMove = 0x200;
// How many leading rows of MacroMouseTable InsertMouseAction searches. The index found is also
// used in MacroMouseNameTable, so both tables need this many rows in the same order.
constexpr int kPlainButtonRows = 6;

// Movements along one axis share the low bits of flags (4 for left and right, 5 for up and down);
// bit 0x80 tells the two directions apart. edit names the control that holds the typed distance.
struct MoveInsert {
    int flags;
    LPCTSTR edit;
    const wchar_t* textKey;
};
// Sub 0-3 of a hand-made movement: left, right, up, down.
const MoveInsert kMoveInserts[] = {
    {0x84, _T("mouse_x_left_edit"), L"mouse_move_to_left_text"},
    {0x04, _T("mouse_x_right_edit"), L"mouse_move_to_right_text"},
    {0x85, _T("mouse_y_up_edit"), L"mouse_move_to_up_text"},
    {0x05, _T("mouse_y_down_edit"), L"mouse_move_to_down_text"},
};

}  // namespace

// Looked up afresh on each call and null when the page has no such control, so callers test it
// unless a row they already found proves that the list exists.
CContainerUI* CMacroControlUI::ActionList()
{
    CControlUI* list = Find(_T("macro_action_list_layout"));
    return list != nullptr ? static_cast<CContainerUI*>(list->GetInterface(_T("Container"))) : nullptr;
}

int CMacroControlUI::GetActionCount()
{
    CContainerUI* list = ActionList();
    return list != nullptr ? list->GetCount() : 0;
}

CMacroActionControlUI* CMacroControlUI::GetActionRow(int index)
{
    CContainerUI* list = ActionList();
    if (list == nullptr || index < 0 || index >= list->GetCount()) return nullptr;
    return dynamic_cast<CMacroActionControlUI*>(list->GetItemAt(index));
}

// The event lives in the row's user data, so moving or removing a row takes its action along and
// no second list has to be kept in step. A missing row gives a null value.
Json::Value CMacroControlUI::GetActionEvent(int index)
{
    CMacroActionControlUI* row = GetActionRow(index);
    return row != nullptr ? macro_files::ParseEventText(row->GetUserData().GetData()) : Json::Value();
}

void CMacroControlUI::StoreActionEvent(CMacroActionControlUI* row, const Json::Value& event)
{
    row->SetUserData(macro_files::EventText(event).c_str());
}

// An index outside the list, such as -1, appends the row. Selection and buttons are left to the
// caller.
CMacroActionControlUI* CMacroControlUI::BuildActionRow(const Json::Value& event, int index)
{
    CContainerUI* list = ActionList();
    if (list == nullptr) return nullptr;
    CMacroActionControlUI* row = CMacroActionControlUI::Build(GetManager());
    if (row == nullptr) return nullptr;
    row->SetTag(FreeTag(list));
    if (index < 0 || index > list->GetCount()) index = list->GetCount();
    // Added before it is filled: the row can't find its parts without a manager, and joining the
    // list gives it one.
    list->AddAt(row, index);
    FillActionRow(row, event);
    return row;
}

void CMacroControlUI::BuildActionRows(const Json::Value& events)
{
    CContainerUI* list = ActionList();
    if (list == nullptr || !events.isArray() || events.empty()) return;
    // One request to lay out and paint the list, for all the rows.
    CInvalidateBatchUI batch(GetManager());
    // Tags count up from one free number: three rows starting at 7 get 7, 8 and 9.
    UINT_PTR tag = FreeTag(list);
    // The row layout is read once, for the first row; the other rows built with their parts take it from there.
    CDialogBuilder layout;
    // The first row, which also lends its size to the waiting rows. Of 200 events, row 0 comes
    // from Build, rows 1-63 from BuildAgain, and rows 64-199 wait for their parts.
    CMacroActionControlUI* shaped = nullptr;
    for (Json::ArrayIndex i = 0; i < events.size(); ++i) {
        CMacroActionControlUI* row = nullptr;
        if (shaped == nullptr)
            row = CMacroActionControlUI::Build(GetManager(), &layout);
        else if (i < kRowsBuiltWithParts)
            row = CMacroActionControlUI::BuildAgain(GetManager(), layout);
        else
            row = CMacroActionControlUI::BuildAwaitingParts(*shaped);
        // Rows added before a failure stay in the list.
        if (row == nullptr) return;
        if (shaped == nullptr) shaped = row;
        row->SetTag(tag++);
        list->Add(row);
        FillActionRow(row, events[i]);
    }
}

// Derives all that the row shows from the event, then stores the event unchanged. An event that is
// not an object still gets a row: an up icon, no name and no distance.
void CMacroControlUI::FillActionRow(CMacroActionControlUI* row, const Json::Value& event)
{
    // Tested before each lookup, because jsoncpp throws when a number, string or array is indexed
    // by name.
    const bool isObject = event.isObject();
    // Anything but the exact string "down" counts as up.
    const bool down = isObject && event["Action"].isString() && event["Action"].asString() == "down";
    row->SetActionDown(down);
    const int type = isObject ? JsonToInt(event["Type"]) : 0;
    const int button = isObject ? JsonToInt(event["Button"]) : 0;
    const wchar_t* textKey = isObject ? ActionTextKey(type, button, down) : nullptr;
    row->SetKeyText(textKey != nullptr ? textKey : L"");
    // A movement's button is its distance.
    const bool movement = type == MacroActionType::kHorizontalMove || type == MacroActionType::kVerticalMove;
    row->SetDistance(movement ? button : CMacroActionControlUI::kNoDistance);
    // Only the shown number passes through ShownDelay; the stored event keeps its own "Delay".
    row->SetDelay(macro_files::ShownDelay(isObject ? macro_files::DelayNumber(event["Delay"]) : 0));
    StoreActionEvent(row, event);
}

// Call after rows are added or removed: export depends on there being a row, insert and revoke on
// there being a selected one.
void CMacroControlUI::UpdateActionButtons()
{
    EnableControl(_T("macro_btn_export"), GetActionCount() > 0);
    const bool selected = GetSelectedActionIndex() >= 0;
    EnableControl(_T("macro_btn_insert"), selected);
    EnableControl(_T("macro_btn_revoke"), selected);
    ShowSelectedActionDelay();
}

void CMacroControlUI::ShowSelectedActionDelay()
{
    CControlUI* edit = Find(_T("macro_delay"));
    if (edit == nullptr) return;
    CMacroActionControlUI* row = GetActionRow(GetSelectedActionIndex());
    CDuiString text;
    // The row's text carries its unit, so "50ms" becomes 50 in the edit. Without a selected row
    // the edit is emptied and disabled.
    if (row != nullptr) text.Format(_T("%ld"), macro_files::LeadingNumber(row->GetDelayText().GetData()));
    edit->SetText(text);
    edit->SetEnabled(row != nullptr);
}

// Changes the stored event and the shown text together, since the row keeps them separately. A row
// whose user data does not parse to an object is left alone.
void CMacroControlUI::SetSelectedActionDelay(long milliseconds)
{
    CMacroActionControlUI* row = GetActionRow(GetSelectedActionIndex());
    if (row == nullptr) return;
    Json::Value event = macro_files::ParseEventText(row->GetUserData().GetData());
    if (!event.isObject()) return;
    // -5 becomes 0, and anything above kMaxShownDelay becomes that limit; the last call puts the
    // bounded number back into the edit.
    if (milliseconds < 0) milliseconds = 0;
    if (milliseconds > macro_files::kMaxShownDelay) milliseconds = macro_files::kMaxShownDelay;
    // Written as a string, the same form InsertMouseAction gives a new action.
    event["Delay"] = std::to_string(milliseconds);
    StoreActionEvent(row, event);
    row->SetDelay(static_cast<int>(milliseconds));
    ShowSelectedActionDelay();
}

// Clears every row first, so at most one stays marked. Pass -1 to deselect: no row matches it, and
// it is the value that disables insert and revoke.
void CMacroControlUI::SelectAction(int index)
{
    for (int i = 0; i < GetActionCount(); ++i) {
        if (CMacroActionControlUI* row = GetActionRow(i)) {
            row->MarkSelected(false);
            row->SetSelected(false);
        }
    }
    if (CMacroActionControlUI* row = GetActionRow(index)) {
        row->MarkSelected(true);
        row->SetSelected(true);
    }
    EnableControl(_T("macro_btn_insert"), index != -1);
    EnableControl(_T("macro_btn_revoke"), index != -1);
    ShowSelectedActionDelay();
}

// The mark is kept in the row, not as an index here, so the selection follows its row through
// moves and inserts. The index is searched for each time and goes stale after a change to the
// list.
int CMacroControlUI::GetSelectedActionIndex()
{
    for (int i = 0; i < GetActionCount(); ++i)
        if (GetActionRow(i) != nullptr && GetActionRow(i)->IsMarkedSelected()) return i;
    return -1;
}

// A tag stays with its row while indexes shift, so it can name a row across moves.
int CMacroControlUI::FindActionIndexByTag(UINT_PTR tag)
{
    for (int i = 0; i < GetActionCount(); ++i)
        if (GetActionRow(i) != nullptr && GetActionRow(i)->GetTag() == tag) return i;
    return -1;
}

void CMacroControlUI::SetActionHover(int index, bool on)
{
    // Hover and selection share one look; without this test, the pointer leaving the selected row
    // would make it look unselected.
    if (index == GetSelectedActionIndex()) return;
    if (CMacroActionControlUI* row = GetActionRow(index)) row->SetSelected(on);
}

void CMacroControlUI::DeleteSelectedAction()
{
    const int selected = GetSelectedActionIndex();
    if (selected < 0) return;
    // A selected index proves that the list exists, so it is not tested for null. The mark goes
    // with the row, which leaves nothing selected and makes the next call disable insert and
    // revoke.
    ActionList()->RemoveAt(selected);
    UpdateActionButtons();
}

void CMacroControlUI::RemoveActionBeforeSelection()
{
    const int selected = GetSelectedActionIndex();
    // The first row has nothing before it. With row 3 selected, row 2 goes and the selected row
    // becomes row 2; it stays selected, so the buttons need no update.
    if (selected <= 0) return;
    ActionList()->RemoveAt(selected - 1);
}

void CMacroControlUI::ClearActions()
{
    if (CContainerUI* list = ActionList()) list->RemoveAll();
    for (LPCTSTR name : {_T("macro_btn_export"), _T("macro_btn_insert"), _T("macro_btn_revoke")})
        EnableControl(name, false);
    // With no row left, this empties and disables the delay edit.
    ShowSelectedActionDelay();
}

void CMacroControlUI::MoveActionToTop()
{
    const int selected = GetSelectedActionIndex();
    // The row carries its mark to the new place, so the selection and buttons stay right after
    // this and the other moves.
    if (selected > 0) ActionList()->SetItemIndex(GetActionRow(selected), 0);
}

void CMacroControlUI::MoveActionToBottom()
{
    const int selected = GetSelectedActionIndex();
    // Excludes both no selection (-1) and the last row, which has nowhere further to go.
    if (selected >= 0 && selected < GetActionCount() - 1)
        ActionList()->SetItemIndex(GetActionRow(selected), GetActionCount() - 1);
}

void CMacroControlUI::MoveActionUp()
{
    const int selected = GetSelectedActionIndex();
    if (selected > 0) ActionList()->SetItemIndex(GetActionRow(selected), selected - 1);
}

void CMacroControlUI::MoveActionDown()
{
    const int selected = GetSelectedActionIndex();
    if (selected >= 0 && selected < GetActionCount() - 1)
        ActionList()->SetItemIndex(GetActionRow(selected), selected + 1);
}

// Each branch works out a button, flags and a name key; the shared end turns them into an event,
// adds its row and selects it. A message or movement number that no branch knows inserts nothing.
void CMacroControlUI::InsertMouseAction(int message, int sub)
{
    // Only into a chosen macro, whose file the action is saved to (the row menu comes without the controls).
    if (SelectedMacroFile().empty()) return;
    int button = 0;
    int flags = 0;
    const wchar_t* textKey = nullptr;
    if (message == kMouseMove) {
        // sub indexes kMoveInserts directly, so it is bounded first.
        if (sub < 0 || sub > 3) return;
        const MoveInsert& move = kMoveInserts[sub];
        CControlUI* edit = Find(move.edit);
        const long typed = macro_files::LeadingNumber(edit != nullptr ? edit->GetText().GetData() : L"");
        button = static_cast<int>(std::min<long>(typed, macro_files::kMaxMoveDistance));
        // The edit shows the distance that will play.
        if (edit != nullptr) edit->SetText(std::to_wstring(button).c_str());
        flags = move.flags;
        textKey = move.textKey;
    } else if (message == kXButtonDown || message == kXButtonUp) {
        // Any sub other than 0 means the back button.
        const bool forward = sub == 0;
        button = forward ? 0x10 : 0x08;
        textKey = forward ? L"mouse_key_forward" : L"mouse_key_back";
        flags = message == kXButtonDown ? 0x81 : 0x01;
    } else {
        int row = 0;
        while (row < kPlainButtonRows && MacroMouseTable[row].code != message) ++row;
        // The search stops at the row limit before reading the table, so reaching the limit means
        // no row has this message.
        if (row == kPlainButtonRows) return;
        button = MacroMouseTable[row].button;
        flags = MacroMouseTable[row].flags;
        textKey = MacroMouseNameTable[row];
    }

    Json::Value event;
    // The press flag becomes "Action" and the remaining bits "Type", the two members FillActionRow
    // reads back.
    event["Action"] = (flags & kMacroPressFlag) != 0 ? "down" : "up";
    event["Button"] = button;
    event["Type"] = flags & ~kMacroPressFlag;
    event["Delay"] = std::to_string(m_MacroFixedTime);
    // After the selected action, or at the start when none is selected; the new action becomes the selected one.
    CMacroActionControlUI* row = BuildActionRow(event, GetSelectedActionIndex() + 1);
    if (row == nullptr) return;
    // Replaces the name and delay that FillActionRow derived from the event with the ones chosen
    // here; the stored event is not touched.
    row->SetKeyText(textKey);
    row->SetDelay(m_MacroFixedTime);
    // Comes last because filling the row gave it the normal icon, which selecting replaces.
    SelectAction(ActionList()->GetItemIndex(row));
}

// Pass false when a recording starts and true when it ends.
void CMacroControlUI::EnableEditControls(bool enable)
{
    if (CControlUI* catalogue = Find(_T("macro_catalogue_layout"))) {
        catalogue->SetEnabled(enable);
        catalogue->SetMouseEnabled(enable);
        // Mouse input to the children has its own switch in a container, so disabling the layout
        // alone would leave its items clickable.
        if (auto* container = static_cast<CContainerUI*>(catalogue->GetInterface(_T("Container"))))
            container->SetMouseChildEnabled(enable);
    }
    for (LPCTSTR name : {_T("macro_content_layout"), _T("macro_redio_operation_layout"),
                         _T("macro_action_operation_layout")})
        EnableControl(name, enable);
    // Unlocking the layouts does not tell which buttons apply, so they are set again from the
    // present rows and selection.
    if (enable) UpdateActionButtons();
    // The checkbox shows the opposite of enable, checked while locked; the false argument asks for
    // no selection notice, which could be taken for a user's click.
    if (auto* recording = dynamic_cast<COptionUI*>(Find(_T("macro_redio_checkbox")))) recording->Selected(!enable, false);
}
