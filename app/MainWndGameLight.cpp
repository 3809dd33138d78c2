// CMainWnd: game-event lighting. A game or its companion program posts "Game_Start", "Game_End",
// "Game_Kill" or "Game_Death" with a light mode; the current device shows it, and five seconds after the
// last such message the device returns to the mode it had before.
#include "app/MainWnd.h"

#include "app/PagePanels.h"
#include "app/lighting/PageLightSetting.h"
#include "link/PrivateMessages.h"
#include "app/log/AppLog.h"

namespace {

// Event kinds: 0 starts a run of events and remembers the mode to return to; 1 and 2 only switch.
constexpr WPARAM kRunStartEvent = 0;
constexpr WPARAM kLastEventKind = 2;

// Modes a run may return to; any other is replaced by the first.
uint8_t ModeToReturnTo(uint8_t current) { return current >= 1 && current <= 20 ? current : 1; }

}  // namespace

bool CMainWnd::ShowGameLightMode(CTolvarenUSBDevice& page, int mode, bool rememberCurrent)
{
    // The mode comes from another program: only a mode the page's own list offers is shown.
    CLightControlUI* panel = LightPanelOf(page);
    if (panel == nullptr || !panel->IsLightModeOffered(mode)) {
        WriteLogFormat("game light mode %d is not one of model %d", mode, page.GetModelIndex());
        return false;
    }
    page.CommandChannel().SetSyncLighting(false);
    panel->SelectLightMode(mode);
    LightInfo info = page.CurrentLightInfo();
    if (rememberCurrent) info.previousMode = ModeToReturnTo(info.mode);
    info.mode = static_cast<uint8_t>(mode);
    ApplyLightSetting(page, info, m_screenWidth, m_screenHeight);
    return true;
}

void CMainWnd::OnGameEvent(WPARAM kind, LPARAM lParam)
{
    // Only an event that showed its mode starts (or extends) the return: one that changed nothing must not
    // later write the remembered mode to the profile and the device either.
    CTolvarenUSBDevice* page = GetCurrentDevice();
    if (page == nullptr || kind > kLastEventKind ||
        !ShowGameLightMode(*page, static_cast<int>(lParam & 0xFF), kind == kRunStartEvent))
        return;
    ::SetTimer(m_hWnd, TIMER_RESTORE_GAME_LIGHT, kRestoreGameLightDelayMs, nullptr);
}

void CMainWnd::RestoreGameLight()
{
    if (CTolvarenUSBDevice* page = GetCurrentDevice())
        ShowGameLightMode(*page, page->CurrentLightInfo().previousMode, false);
}
