// Private state of CPaintManagerUI.
#pragma once

#include "Internal.h"
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>
#include <deque>
#include <string>

namespace DuiLib {

struct TimerInfo {
    CControlUI* pSender;
    UINT nLocalID;      // the id the control asked for
    UINT uWinTimer;     // the Win32 timer id on the paint window
};

struct FontTable {
    std::map<int, TFontInfo*> fonts;
    TFontInfo defaultFont = {};
    bool hasDefault = false;
};

// Resources shared by every paint manager of the process ("shared" attributes and fonts).
struct SharedResources {
    FontTable fonts;
    std::map<std::wstring, std::wstring> defaultAttributes;   // key: lower-case class tag
    std::map<std::wstring, std::wstring> styles;
    std::map<std::wstring, TImageInfo*> images;                // key: resolved path + mask
    static SharedResources& Get();
};

// Controls by name. Many controls may share a name (each row of a long list names its parts alike): adding and
// removing one never walks the others, and a name's first control is the one that has held it longest.
class NameIndex {
public:
    void Add(const std::wstring& name, CControlUI* control);
    void Remove(const std::wstring& name, CControlUI* control);
    CControlUI* First(const std::wstring& name) const;

private:
    struct Holders {
        std::map<uint64_t, CControlUI*> byAge;
        std::unordered_map<CControlUI*, uint64_t> ages;
    };
    std::unordered_map<std::wstring, Holders> m_names;
    uint64_t m_nextAge = 0;
};

struct CPaintManagerUI::Impl {
    FontTable fonts;
    std::map<std::wstring, std::wstring> defaultAttributes;
    std::map<std::wstring, std::wstring> styles;
    std::map<std::wstring, TImageInfo*> images;
    std::map<std::wstring, CStdPtrArray*> optionGroups;
    NameIndex names;
    std::vector<TimerInfo> timers;
    UINT nextWinTimer = 0;
    std::vector<INotifyUI*> notifiers;
    std::vector<IMessageFilterUI*> preFilters;
    std::vector<IMessageFilterUI*> filters;
    std::vector<ITranslateAccelerator*> translators;
    std::deque<TNotifyUI> asyncNotify;
    std::vector<std::pair<CControlUI*, HWND>> nativeWindows;
    std::vector<CControlUI*> delayedCleanup;
    bool cleanupPosted = false;  // a WM_DUI_CLEANUP is on its way
    std::vector<CControlUI*> hoverChain;     // hovered control first, then its ancestors

    HBITMAP hBackBitmap = NULL;
    HBITMAP hOldBackBitmap = NULL;
    SIZE szBack = { 0, 0 };
    bool painting = false;   // the back buffer is being drawn (WM_PAINT or a paint at once)

    SIZE szInitWindowSize = { 0, 0 };
    SIZE szMinWindow = { 0, 0 };
    SIZE szMaxWindow = { 0, 0 };
    SIZE szRoundCorner = { 0, 0 };
    RECT rcSizeBox = { 0, 0, 0, 0 };
    RECT rcCaption = { 0, 0, 0, 0 };
    RECT rcScaledSizeBox = { 0, 0, 0, 0 };
    RECT rcScaledCaption = { 0, 0, 0, 0 };

    bool tooltipVisible = false;
    CControlUI* tooltipOwner = NULL;
    TOOLINFOW toolInfo = {};
    std::wstring tooltipText;

    void RegisterName(CControlUI* pControl);
    void UnregisterName(CControlUI* pControl, LPCTSTR oldName = NULL);
};

// Offers a message to the filters in turn, by value: a filter may add or remove filters while it runs. True, with
// the filter's result in lRes, at the first that handles it.
bool OfferToFilters(std::vector<IMessageFilterUI*> filters, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

// Window messages the manager posts to itself.
enum {
    WM_DUI_ASYNCNOTIFY = WM_APP + 0x3E0,
    WM_DUI_CLEANUP = WM_APP + 0x3E1,
};

// Win32 timer ids of control timers: far from the ids the program uses itself
// (1..1100 on its windows) and from the in-place edit's caret timer (6553).
const UINT kFirstControlTimerId = 0xD000;
const UINT kLastControlTimerId = 0xEFFF;

} // namespace DuiLib
