// The main window's pages of devices plugged into the simulated bus: one discovery pass, as the discovery
// thread makes it, connects them, and each page is found by its model.
#pragma once

#include "RenderedMainWindow.h"

#include "app/discovery/DeviceScan.h"
#include "link/DeviceCommandChannel.h"
#include "link/device/ConnectReads.h"

#include <gtest/gtest.h>

#include <vector>

namespace plugged_pages {

inline CTolvarenUSBDevice* PageOfModel(rendered_window::RenderedMainWnd& window, int model)
{
    for (PageFamily family : {PageFamily::Mouse, PageFamily::Keyboard})
        for (CTolvarenUSBDevice* page : window.Pages().Pages(family))
            if (page != nullptr && page->GetModelIndex() == model) return page;
    return nullptr;
}

// The page whose device is plugged in, of those the model has.
inline CTolvarenUSBDevice* ConnectedPageOfModel(rendered_window::RenderedMainWnd& window, int model)
{
    for (PageFamily family : {PageFamily::Mouse, PageFamily::Keyboard})
        for (CTolvarenUSBDevice* page : window.Pages().Pages(family))
            if (page != nullptr && page->GetModelIndex() == model && page->CommandChannel().IsConnected())
                return page;
    return nullptr;
}

// The shipped default profiles of the models' pages, where the pages look for them, as the program's folder
// holds them; a page without one connects with an empty key table.
inline void PlaceShippedDefaultProfiles(rendered_window::RenderedMainWnd& window, const std::vector<int>& models)
{
    CreateDirectoryW(CTolvarenUSBDevice::GetDefaultDataFolder().c_str(), nullptr);
    for (int model : models) {
        CTolvarenUSBDevice* page = PageOfModel(window, model);
        ASSERT_NE(nullptr, page);
        const std::wstring shipped = SkinFolder() + L"..\\DefaultData\\" + page->GetDataFolderName() + L".Json";
        ASSERT_TRUE(CopyFileW(shipped.c_str(), page->GetDefaultProfilePath().c_str(), FALSE)) << page->GetModelIndex();
    }
}

// One discovery pass, then the pages of the plugged models have read their devices' key layouts.
inline void ConnectPluggedPages(rendered_window::RenderedMainWnd& window, const std::vector<int>& models)
{
    DeviceScanSettings settings;
    settings.mainWindow = window.GetHWND();
    settings.pauseMs = 0;
    DeviceCommandChannel probe;
    bool firstPass = true;
    ASSERT_TRUE(RunDeviceScanPass(window.DeviceSlots(), settings, probe, firstPass));
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (int model : models) {
                CTolvarenUSBDevice* page = PageOfModel(window, model);
                if (page == nullptr || !page->BlocksRead().WasRead(DeviceBlock::KeyLayout)) return false;
            }
            return true;
        },
        20000));
}

}  // namespace plugged_pages
