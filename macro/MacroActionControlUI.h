// One row of a macro's action list: the action's name, a down or up icon and its delay. The row keeps its
// action as styled JSON text in its user data, and whether it is the selected row.
//
// A macro may hold thousands of actions, of which a list shows a dozen: a row made with BuildAwaitingParts holds
// what it shows (name, icon, delay, look) and builds its parts only when it first comes into view (laid out or
// moved inside the visible part of its list, or painted). Until then it is one control, not five.
#pragma once

#include "duilib/UIlib.h"

class CMacroActionControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    static DuiLib::CControlUI* CreateControl();
    // A row with its parts, from "XML\CustomControlXML\MacroActionControl.xml"; null when the layout cannot be built.
    // `layout`, when given, keeps the layout read, so BuildAgain makes the next rows without reading it again.
    static CMacroActionControlUI* Build(DuiLib::CPaintManagerUI* manager, DuiLib::CDialogBuilder* layout = nullptr);
    static CMacroActionControlUI* BuildAgain(DuiLib::CPaintManagerUI* manager, DuiLib::CDialogBuilder& layout);
    // A row of the size of `shaped` (a row that Build made) whose parts wait until it comes into view.
    static CMacroActionControlUI* BuildAwaitingParts(const CMacroActionControlUI& shaped);

    // True for the name of a control inside a row (its name, distance, icon and delay), whose row is its
    // parent's parent.
    static bool IsPartName(const DuiLib::CDuiString& name);

    CMacroActionControlUI() = default;
    ~CMacroActionControlUI() override;
    LPCTSTR GetClass() const override;  // "CMacroActionControlUI"

    void SetKeyText(LPCTSTR textKey);
    void SetActionDown(bool down);
    bool IsActionDown() const { return m_down; }
    void SetDelay(int milliseconds);
    // The distance of a mouse movement, shown beside its name; kNoDistance for the other actions.
    static constexpr int kNoDistance = -1;
    void SetDistance(int distance);
    DuiLib::CDuiString GetDelayText();
    // The selected look (also the hover look); IsMarkedSelected tells the row the user selected.
    void SetSelected(bool on);
    void MarkSelected(bool selected) { m_markedSelected = selected; }
    bool IsMarkedSelected() const { return m_markedSelected; }
    bool HasParts() const { return !m_awaitingParts; }

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl = nullptr) override;

private:
    static CMacroActionControlUI* AsRow(DuiLib::CControlUI* built);
    // Builds the parts when the row is (partly) inside every container around it; true when it has them.
    bool BuildPartsIfInView(const RECT& rc);
    bool BuildParts();
    void FindParts();
    void ShowKeyText();
    void ShowIcon();
    void ShowDelay();
    void ShowDistance();
    void ShowTextColour();

    DuiLib::CLabelUI* m_keyText = nullptr;
    DuiLib::CLabelUI* m_delayText = nullptr;
    DuiLib::CLabelUI* m_distanceText = nullptr;
    DuiLib::CControlUI* m_icon = nullptr;
    // What the parts show, kept for parts built later.
    DuiLib::CDuiString m_keyTextKey;
    DuiLib::CDuiString m_delay;
    DuiLib::CDuiString m_distance;
    // Unset: as the layout made it (no call yet changed it).
    enum class Look { Unset, Normal, Selected };
    bool m_down = false;
    Look m_iconLook = Look::Unset;
    Look m_textLook = Look::Unset;
    bool m_markedSelected = false;
    bool m_awaitingParts = false;
    bool m_partsLookedUp = false;
};
