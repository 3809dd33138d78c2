// CMainWnd: synchronised lighting (its start from the current device and its worker) and the two flags the
// main window pushes to the device pages.
#include "app/MainWnd.h"

#include "app/devicepages/DevicePages.h"
#include "app/lighting/LightSync.h"
#include "app/log/AppLog.h"

namespace {

SyncPageLists PageListsOf(DevicePages& pages)
{
    SyncPageLists lists;
    lists.mice = &pages.Pages(PageFamily::Mouse);
    lists.keyboards = &pages.Pages(PageFamily::Keyboard);
    lists.pads = &pages.Pages(PageFamily::MousePad);
    lists.headsets = &pages.Pages(PageFamily::Headset);
    return lists;
}

}  // namespace

LightSync& CMainWnd::SyncState()
{
    if (!m_lightSync) m_lightSync = std::make_unique<LightSync>(PageListsOf(Pages()));
    return *m_lightSync;
}

unsigned __stdcall CMainWnd::LightSyncThread(void* argument)
{
    auto* param = static_cast<ThreadParam*>(argument);
    param->owner->m_lightSync->Run(param->stopEvent);
    return 0;
}

ThreadProc CMainWnd::LightSyncProc()
{
    // Built here, on the UI thread and before the worker starts, so the worker only ever reads it.
    SyncState();
    return LightSyncThread;
}

void CMainWnd::PushSyncColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness)
{
    SyncState().PushSyncColor(SyncColour{red, green, blue, brightness});
}

void CMainWnd::SyncLightingToAllDevices()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    if (page == nullptr) return;
    if (!SyncState().Start(*page, m_screenWidth, m_screenHeight))
        WriteLogFormat("light mode %d of model %d cannot be synchronised", page->CurrentLightInfo().mode,
                       page->GetModelIndex());
}

void CMainWnd::SetLightControlFlag(int control)
{
    for (PageFamily family : {PageFamily::Mouse, PageFamily::MousePad, PageFamily::Keyboard})
        for (CTolvarenUSBDevice* page : Pages().Pages(family))
            // Every page keeps the flag, also one whose device is plugged in later; only a connected keyboard is
            // asked to start its software light, and one that did not tells the user who asked for it.
            if (page != nullptr && page->SetLightControl(control != 0) != kCommandSuccess && m_lightControlByUser)
                page->TellIfNotWritten(kCommandNoReply);
}

void CMainWnd::SetWindowActiveFlag(int active)
{
    for (PageFamily family : {PageFamily::Mouse, PageFamily::MousePad, PageFamily::Keyboard})
        for (CTolvarenUSBDevice* page : Pages().Pages(family))
            if (page != nullptr) page->SetWindowActive(active != 0);
}
