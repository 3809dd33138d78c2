// The mouse page's life and connect sequence.
#include "devices/TolvarenMouseDevice.h"

#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"

CTolvarenMouseDevice::CTolvarenMouseDevice()
{
    SetDeviceKind(2, GetDeviceSubKind());
    ClearKeyLevels();
    m_keyRing[0] = 1;
}

CTolvarenMouseDevice::~CTolvarenMouseDevice()
{
    // The sync threads end before the members they use go away.
    m_sync.StopAll();
}

void CTolvarenMouseDevice::InitDevicePage()
{
    CTolvarenUSBDevice::InitDevicePage();
    // The mode list converts light modes of every settings block, from the first connect on.
    LoadNameLists();
}

void CTolvarenMouseDevice::RefreshSettingsUI()
{
    // The key-set list, DPI and option controls show these members once they are in the layout.
    LoadNameLists();
}

void CTolvarenMouseDevice::OnConnected()
{
    // Each step does what it can; none stops the ones after it.
    ReadDeviceInfo(0);
    LoadProfile();
    int profile = 0;
    ReadProfileBlock(&profile);
    SyncKeyTableFromDevice();
    RefreshSettingsUI();
    NotifyMainWindow(UIMSG_FIRMWARE_INFO_CHANGED, static_cast<WPARAM>(GetModelIndex()));
}

void CTolvarenMouseDevice::OnResync()
{
    int profile = 0;
    ReadProfileBlock(&profile);
    RefreshSettingsUI();
}

void CTolvarenMouseDevice::SetDpiStages(std::vector<DpiStage> stages)
{
    m_dpiStages = std::move(stages);
    m_profile.SetDpiStages(m_dpiStages);
}

void CTolvarenMouseDevice::SetSystemSettings(MouseSystemSettings settings)
{
    m_systemSettings = settings;
    m_profile.SetSystemStages(m_systemSettings);
}

bool CTolvarenMouseDevice::UsesExtendedLayout() const
{
    return UsesExtendedMouseLayout(m_wiredInterface.productId, m_receiverInterface.productId);
}

size_t CTolvarenMouseDevice::KeptBlockSize() const
{
    return UsesExtendedLayout() ? kExtendedBlockKeptSize : kBasicBlockKeptSize;
}

void CTolvarenMouseDevice::NotifyMainWindow(UINT message, WPARAM wParam)
{
    if (m_mainWindow != nullptr) OwnMessages::Send(m_mainWindow, message, wParam, 0);
}
