// The main window's device pages: building one hidden page per model, opening and closing a page's
// interfaces as the discovery thread reports them, moving a page between its cable and its receiver, and
// the row of device tabs that shows and selects the pages. UI thread only; the arrival and removal handlers
// run while the discovery thread waits in SendMessage, so the slot lists stay still meanwhile.
#pragma once

#include "app/devicepages/DevicePageHost.h"
#include "duilib/UIlib.h"
#include "link/DeviceInterfaceInfo.h"

#include <vector>

class CDeviceOptionUI;
class CMpDevicePowerUI;
class CTolvarenUSBDevice;
class DeviceSlotLists;

// The four families of pages, each with its own list.
enum class PageFamily { Mouse, Keyboard, MousePad, Headset, None };

class DevicePages {
public:
    DevicePages(DeviceSlotLists& slots, IDevicePageHost& host);

    // Page building and removal (interface row of the model's cable vendor interface, sub-kind 0).
    bool CreatePage(PageFamily family, int interfaceRow, int subKind);
    bool CreateMousePage(int row, int subKind) { return CreatePage(PageFamily::Mouse, row, subKind); }
    bool CreateKeyboardPage(int row, int subKind) { return CreatePage(PageFamily::Keyboard, row, subKind); }
    bool CreateMousePadPage(int row, int subKind) { return CreatePage(PageFamily::MousePad, row, subKind); }
    bool CreateHeadsetPage(int row, int subKind) { return CreatePage(PageFamily::Headset, row, subKind); }
    void DestroyPage(PageFamily family, int interfaceRow, int subKind);
    void RemoveDeviceTab(int powerIndex, int pageIndex);
    static int FindModelRow(uint16_t vendorId, uint16_t productId, int deviceKind, int subKind, int modelIndex);
    static PageFamily FamilyOfKind(int deviceKind);

    // Arrival and removal (slot = interface slot index).
    void OnDeviceArrived(int slot);
    void OnDeviceRemoved(int slot);
    bool HasDeviceOption(int slot);
    void AddInterface(int slot);
    void LoseInterface(int slot);
    void BindInterfaceToDevice(int slot, int kind);
    void UnbindInterfaceFromDevice(int slot, int kind);
    void SwitchDeviceLink(int slot);
    // A receiver's device came (linked) or went: its tab follows.
    void OnDevicePresence(int modelIndex, int linked);

    // Device selector.
    void ShowDevicePage(int tabIndex, bool visible, bool select);
    void SwitchAwayFromDevice(int tabIndex);
    void SelectDeviceById();
    void SelectPreviousDevice();
    void SelectNextDevice();
    bool CountConnectedDevices(int& firstVisibleTab, int& count);
    CTolvarenUSBDevice* GetCurrentDevice();
    CTolvarenUSBDevice* GetDeviceById(int modelIndex);

    // Lookups.
    int TabCount();
    CDeviceOptionUI* TabAt(int index);
    int TabIndexOf(CTolvarenUSBDevice* page);
    const std::vector<CTolvarenUSBDevice*>& Pages(PageFamily family) const;
    const std::vector<CMpDevicePowerUI*>& PowerPanels() const { return m_powerPanels; }

    // The selection the user made last.
    struct Selection {
        int tabIndex = -1;
        int keyboardPosition = -1;
        int mousePosition = -1;
        int kind = 0;
        int subKind = 0;
    };
    const Selection& CurrentSelection() const { return m_selection; }

private:
    DuiLib::CControlUI* Find(const wchar_t* name);
    DuiLib::CContainerUI* FindContainer(const wchar_t* name);
    DuiLib::CTabLayoutUI* FindTabLayout(const wchar_t* name);
    std::vector<CTolvarenUSBDevice*>& List(PageFamily family);
    // The cable vendor record a slot stands for (a receiver slot's partner).
    DeviceInterfaceInfo CableRecordOf(int slot) const;
    // The keyboard or mouse page a vendor slot of either link belongs to, or null.
    CTolvarenUSBDevice* CommandPageOf(PageFamily family, int slot);
    // A receiver slot came or went while the device's cable is in use.
    void SpareReceiverCameOrWent(PageFamily family, int slot);
    bool IsReceiverKind(int kind) const { return kind == kKindMouseReceiver || kind == kKindKeyboardReceiver; }
    void AddCommandInterface(PageFamily family, int slot);
    void AddCableOnlyInterface(PageFamily family, int slot);
    void LoseCommandInterface(PageFamily family, int slot);
    void LoseCableOnlyInterface(PageFamily family, int slot);
    void CloseWindow(HWND window);

    DeviceSlotLists& m_slots;
    IDevicePageHost& m_host;
    std::vector<CTolvarenUSBDevice*> m_mousePages;
    std::vector<CTolvarenUSBDevice*> m_keyboardPages;
    std::vector<CTolvarenUSBDevice*> m_padPages;
    std::vector<CTolvarenUSBDevice*> m_headsetPages;
    std::vector<CMpDevicePowerUI*> m_powerPanels;
    std::wstring m_profileName;  // stays empty; every new page gets it
    Selection m_selection;
};
