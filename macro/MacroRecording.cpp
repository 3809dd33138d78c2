// CMacroControlUI: recording. Each hook event the main window passes on is decoded with the recorder
// tables, filtered (key repeats, repeated mouse messages, clicks on the panel's own record buttons), timed,
// and becomes one action row.
#include "macro/MacroControlUI.h"

#include "macro/MacroActionControlUI.h"
#include "macro/MacroFiles.h"
#include "macro/RecorderTables.h"

#include <string>

using namespace DuiLib;

namespace {

// Sizes both memories and the shape table, which are indexed by the Recorder value.
constexpr int kRecorderCount = 8;
constexpr int kRowsBeforeScrolling = 14;

// What each recorder remembers of the last event its repeat filter let through; kept from one recording to
// the next and shared by the panels of all pages.
struct KeyMemory {
    DWORD scanCode;
    // Zero or LLKHF_EXTENDED. It tells apart keys that share a scan code, such as left and right
    // Ctrl.
    DWORD extended;
};
KeyMemory g_keyMemory[kRecorderCount] = {};
UINT g_mouseMemory[kRecorderCount] = {};

bool IsKeyDownMessage(WPARAM message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }

bool IsButtonDownMessage(WPARAM message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_XBUTTONDOWN;
}

// Each button's up message follows its down message.
UINT ButtonUpOf(UINT down) { return down + 1; }

}  // namespace

// A key whose up message never reached its recorder stays remembered, and its next press would be
// dropped as a repeat. Clearing the memories lets that press through.
void ResetMacroRecorderMemories()
{
    for (int i = 0; i < kRecorderCount; ++i) {
        g_keyMemory[i] = KeyMemory{};
        g_mouseMemory[i] = 0;
    }
}

// The clock starts here, so a first measured delay counts from the start of the recording. The
// fixed delay is read from its edit only in the mode that uses it.
void CMacroControlUI::StartRecording(int delayMode, int)
{
    m_MacroRedioTime = delayMode;
    m_MacroLastTick = GetTickCount();
    if (delayMode == kDelayFixed) ReadFixedDelay();
    m_beforeClick = RowsBeforeClick{};
    EnableEditControls(false);
}

// This drops the rows remembered before the latest click, so TakeBackEndingClick has an effect
// only when it is called earlier.
void CMacroControlUI::StopRecording()
{
    m_beforeClick = RowsBeforeClick{};
    EnableEditControls(true);
}

// A missing control, or one that is no option, counts as unchecked.
bool CMacroControlUI::IsCustomDelayChecked()
{
    auto* option = dynamic_cast<COptionUI*>(Find(_T("macro_redio_customize_delay_checkbox")));
    return option != nullptr && option->IsSelected();
}

void CMacroControlUI::EnableFixedDelayEdit(bool on) { EnableControl(_T("macro_fixed_time_edit"), on); }

void CMacroControlUI::ReadFixedDelay()
{
    CControlUI* edit = Find(_T("macro_fixed_time_edit"));
    if (edit == nullptr) return;
    long value = macro_files::LeadingNumber(edit->GetText().GetData());
    // An unchanged number leaves the text alone. Otherwise the edit is rewritten with the number
    // in use: "70000" becomes "65535", and "12ab" becomes "12" unless 12 was already set.
    if (value == m_MacroFixedTime) return;
    if (value > macro_files::kMaxShownDelay) value = macro_files::kMaxShownDelay;
    CDuiString text;
    text.Format(_T("%ld"), value);
    edit->SetText(text);
    m_MacroFixedTime = static_cast<int>(value);
}

// Holding a key sends one down message after another; only the first passes, and the key's up
// message clears the memory so that it can be pressed again. With A down, S down, A up, the last
// message does not match the remembered S, so it passes and S stays remembered.
bool CMacroControlUI::PassKeyEvent(Recorder recorder, WPARAM message, LPARAM record, MacroAction& action)
{
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(record);
    if (key == nullptr) return false;
    const KeyMemory pair = {key->scanCode, key->flags & LLKHF_EXTENDED};
    KeyMemory& memory = g_keyMemory[static_cast<int>(recorder)];
    const bool same = pair.scanCode == memory.scanCode && pair.extended == memory.extended;
    const bool down = IsKeyDownMessage(message);
    if (down) {
        if (same) return false;  // auto-repeat of a held key
        // Remembered before the table lookup, so a key the table does not know also replaces the
        // previous one.
        memory = pair;
    } else if (same) {
        memory = KeyMemory{};
    }
    // The range test guards the cast: scan code 0x21D would otherwise be looked up as 0x1D.
    if (pair.scanCode > 0xFF || !LookUpKeyAction(static_cast<uint8_t>(pair.scanCode), pair.extended != 0, action))
        return false;
    action.down = down;
    return true;
}

// The lookup comes before the repeat filter, so a message the table rejects leaves the memory as
// it was. The high word of mouseData is passed along because both X buttons send the same message.
bool CMacroControlUI::PassMouseEvent(Recorder recorder, WPARAM message, LPARAM record, MacroAction& action)
{
    const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(record);
    if (mouse == nullptr) return false;
    if (!LookUpMouseAction(static_cast<unsigned>(message), HIWORD(mouse->mouseData), action)) return false;
    UINT& memory = g_mouseMemory[static_cast<int>(recorder)];
    if (memory == message) return false;
    memory = static_cast<UINT>(message);

    // A click on the control that stops the recording is not part of the macro. A skin without a stop
    // button stops every recording with the record switch.
    const bool appendOrAfter = recorder == Recorder::MouseAppend || recorder == Recorder::MouseAfter;
    CControlUI* stopControl = appendOrAfter ? nullptr : Find(_T("macro_btn_stopredio"));
    if (stopControl == nullptr) stopControl = Find(_T("macro_redio_checkbox"));
    if (stopControl != nullptr && GetManager() != nullptr && (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)) {
        RECT window = {};
        GetWindowRect(GetManager()->GetPaintWindow(), &window);
        const RECT& pos = stopControl->GetPos();
        // The control's position is relative to its window, while the hook reports screen
        // coordinates. With the window at left 100 and the control at left 20, the area starts at
        // 120.
        RECT onScreen;
        onScreen.left = window.left + pos.left;
        onScreen.top = window.top + pos.top;
        onScreen.right = onScreen.left + (pos.right - pos.left);
        onScreen.bottom = onScreen.top + (pos.bottom - pos.top);
        if (PtInRect(&onScreen, mouse->pt)) return false;
    }
    return true;
}

// In the measured mode each call restarts the clock, so it must be called just once per recorded
// action. The unsigned subtraction survives the wrap of GetTickCount: from 0xFFFFFFFB to 5 gives
// 10. Results stay between 1 and 65535.
int CMacroControlUI::NextDelayValue()
{
    if (m_MacroRedioTime == kDelayFixed) return m_MacroFixedTime;
    if (m_MacroRedioTime == kDelayNone) return 0;
    const DWORD now = GetTickCount();
    const DWORD elapsed = now - m_MacroLastTick;
    m_MacroLastTick = now;
    if (elapsed >= static_cast<DWORD>(macro_files::kMaxShownDelay)) return macro_files::kMaxShownDelay;
    return elapsed == 0 ? 1 : static_cast<int>(elapsed);
}

// Nothing is recorded when the list is full, or when an insertion has no selected row to refer to.
// These returns come before the clock is read, so the next measured delay includes the skipped
// time.
void CMacroControlUI::RecordAction(const MacroAction& action, Place place)
{
    CContainerUI* list = ActionList();
    if (list == nullptr || list->GetCount() >= kMaxActionRows) return;
    const int selected = GetSelectedActionIndex();
    int at = list->GetCount();
    if (place != Place::End) {
        if (selected < 0) return;
        at = place == Place::AfterSelected ? selected + 1 : selected;
    }

    Json::Value event;
    event["Action"] = action.down ? "down" : "up";
    event["Button"] = action.button;
    event["Type"] = action.type;
    const bool fixed = m_MacroRedioTime == kDelayFixed;
    event["Delay"] = fixed ? std::to_string(m_MacroFixedTime) : std::string("0");
    CMacroActionControlUI* row = BuildActionRow(event, at);
    if (row == nullptr) return;
    row->SetKeyText(action.textKey);
    const int delay = NextDelayValue();

    // The delay of an action is the pause after it: the value goes to the action before the new one.
    const bool startsList = (place == Place::End && list->GetCount() == 1) || (place == Place::BeforeSelected && at == 0);
    if (startsList) {
        event["Delay"] = 0;
        row->SetDelay(0);
    } else if (place == Place::AfterSelected) {
        // Here the new row takes the delay and the row before it stays unchanged. Only the shown
        // value is set, and that is the one WriteMacroFile saves.
        row->SetDelay(m_MacroRedioFlag != 0 ? delay : (fixed ? m_MacroFixedTime : 0));
    } else {
        row->SetDelay(fixed ? m_MacroFixedTime : 0);
        // The flag is still 0 for the first action, so appending to an existing macro does not
        // overwrite the delay of its last row.
        if (m_MacroRedioFlag != 0) {
            // With measured delays, a key pressed at tick 1000 and released at 1080 gives the down
            // row 80, while the up row shows 0 until another action follows.
            if (CMacroActionControlUI* previous = GetActionRow(at - 1)) {
                Json::Value before = macro_files::ParseEventText(previous->GetUserData().GetData());
                if (before.isObject()) {
                    before["Delay"] = std::to_string(delay);
                    StoreActionEvent(previous, before);
                }
                previous->SetDelay(delay);
            }
        }
    }
    StoreActionEvent(row, event);
    m_MacroRedioFlag = 1;
    if (place != Place::BeforeSelected && list->GetCount() > kRowsBeforeScrolling) ScrollActionListToEnd();
}

// Only the key or button changes; the stored direction and delay stay. Pressing B on a row that
// holds "A up" gives "B up", and the release of B then writes the same again.
void CMacroControlUI::ReplaceSelectedAction(const MacroAction& action)
{
    CMacroActionControlUI* row = GetActionRow(GetSelectedActionIndex());
    if (row == nullptr) return;
    Json::Value event = macro_files::ParseEventText(row->GetUserData().GetData());
    if (!event.isObject()) return;
    event["Button"] = action.button;
    event["Type"] = action.type;
    row->SetKeyText(action.textKey);
    row->SetActionDown(event["Action"].isString() && event["Action"].asString() == "down");
    row->SetSelected(true);
    StoreActionEvent(row, event);
}

void CMacroControlUI::ScrollActionListToEnd()
{
    CContainerUI* list = ActionList();
    if (list == nullptr) return;
    list->SetScrollPos(list->GetScrollRange(), false);
}

void CMacroControlUI::Record(Recorder recorder, WPARAM message, LPARAM record)
{
    // The eight recorders differ only in what they decode and where the action goes.
    struct Shape {
        bool mouse;
        bool replaces;
        Place place;
    };
    // The order has to match the Recorder values, since the recorder is used as the index.
    static const Shape kShapes[kRecorderCount] = {
        {false, false, Place::End}, {false, false, Place::BeforeSelected},
        {false, false, Place::AfterSelected}, {false, true, Place::End},
        {true, false, Place::End}, {true, false, Place::BeforeSelected},
        {true, false, Place::AfterSelected}, {true, true, Place::End},
    };
    const Shape& shape = kShapes[static_cast<int>(recorder)];
    if (shape.replaces && GetSelectedActionIndex() < 0) return;
    // This has to run before the event is filtered or recorded, because it saves the rows as they
    // were before the click.
    const bool partOfLatestClick = FollowClick(shape.mouse, message);
    MacroAction action;
    const bool passed = shape.mouse ? PassMouseEvent(recorder, message, record, action)
                                    : PassKeyEvent(recorder, message, record, action);
    if (!passed) return;
    // Once anything else is recorded, the latest click can no longer be the one that ends the recording.
    if (!partOfLatestClick) m_beforeClick = RowsBeforeClick{};
    if (shape.replaces) ReplaceSelectedAction(action);
    else RecordAction(action, shape.place);
}

// Returns true for a button's down message and for the first matching up message after it. Any
// other event gives false and, if it is recorded, makes Record forget the saved rows.
bool CMacroControlUI::FollowClick(bool mouse, WPARAM message)
{
    if (!mouse) return false;
    if (IsButtonDownMessage(message)) {
        // Taken before the down is filtered: its up may still be recorded.
        m_beforeClick = RowsBeforeClick{};
        m_beforeClick.kept = true;
        m_beforeClick.down = static_cast<UINT>(message);
        // Recording the click sets this flag to 1, so the earlier value is kept for taking the
        // click back.
        m_beforeClick.redioFlag = m_MacroRedioFlag;
        // Rows are saved under their tags, not their positions, because an inserted row shifts
        // those after it.
        for (int i = 0; i < GetActionCount(); ++i)
            if (CMacroActionControlUI* row = GetActionRow(i))
                m_beforeClick.rows[row->GetTag()] = {row->GetUserData(),
                                                     macro_files::LeadingNumber(row->GetDelayText().GetData())};
        return true;
    }
    if (m_beforeClick.kept && !m_beforeClick.upSeen && message == ButtonUpOf(m_beforeClick.down)) {
        m_beforeClick.upSeen = true;
        return true;
    }
    return false;
}

// Removes the rows added since the latest button press and restores those it changed. If a click
// appended two rows to a list of five, rows 6 and 5 go and row 4 gets its old delay back. Going
// backwards keeps the indexes of the rows still to be visited valid.
void CMacroControlUI::TakeBackEndingClick()
{
    CContainerUI* list = ActionList();
    if (!m_beforeClick.kept || list == nullptr) return;
    // Recording only adds rows and changes stored actions (the delay of the row before a new one, the key
    // of the replaced one); it never moves a row.
    for (int i = list->GetCount() - 1; i >= 0; --i) {
        CMacroActionControlUI* row = GetActionRow(i);
        if (row == nullptr) continue;
        const auto kept = m_beforeClick.rows.find(row->GetTag());
        if (kept == m_beforeClick.rows.end()) {
            list->RemoveAt(i);
        } else if (kept->second.action != row->GetUserData()) {
            FillActionRow(row, macro_files::ParseEventText(kept->second.action.GetData()));
            // The shown delay can differ from the one in the event text, so it is restored
            // separately, after the row is filled.
            row->SetDelay(static_cast<int>(kept->second.shownDelay));
        }
    }
    m_MacroRedioFlag = m_beforeClick.redioFlag;
    m_beforeClick = RowsBeforeClick{};
    UpdateActionButtons();
}

// The recorder passed on selects both the shape and the repeat memory. A key's down and up
// messages should therefore reach the same handler; otherwise the first recorder still remembers
// the key and drops its next press.
void CMacroControlUI::OnRecordKeyAppend(WPARAM message, LPARAM record) { Record(Recorder::KeyAppend, message, record); }
void CMacroControlUI::OnRecordKeyInsertBefore(WPARAM message, LPARAM record) { Record(Recorder::KeyBefore, message, record); }
void CMacroControlUI::OnRecordKeyInsertAfter(WPARAM message, LPARAM record) { Record(Recorder::KeyAfter, message, record); }
void CMacroControlUI::OnRecordKeyReplace(WPARAM message, LPARAM record) { Record(Recorder::KeyReplace, message, record); }
void CMacroControlUI::OnRecordMouseAppend(WPARAM message, LPARAM record) { Record(Recorder::MouseAppend, message, record); }
void CMacroControlUI::OnRecordMouseInsertBefore(WPARAM message, LPARAM record)
{
    Record(Recorder::MouseBefore, message, record);
}
void CMacroControlUI::OnRecordMouseInsertAfter(WPARAM message, LPARAM record) { Record(Recorder::MouseAfter, message, record); }
void CMacroControlUI::OnRecordMouseReplace(WPARAM message, LPARAM record) { Record(Recorder::MouseReplace, message, record); }
