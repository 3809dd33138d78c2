// Building and removing device pages, and the row of device tabs that shows and selects them.
#include "app/devicepages/DevicePages.h"

#include "app/discovery/DeviceSlotLists.h"
#include "app/log/AppLog.h"
#include "app/devicepages/PageOptionGroups.h"
#include "link/TextConvert.h"
#include "link/ModelTables.h"
#include "link/device/TolvarenUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "panels/MpDevicePowerUI.h"

namespace {

constexpr const wchar_t* kPowerPanelXml = L"XML\\CustomControlXML\\MpDevicePower.xml";
constexpr const wchar_t* kDeviceSwitch = L"device_switch";
constexpr const wchar_t* kPowerSwitch = L"device_power_switch";
// CreatePage appends one child to this row and one to device_switch for each model, and
// RemoveDeviceTab takes both out by one index, so the two containers must keep the same order.
constexpr const wchar_t* kTabRow = L"device_select_layout";

// Builds one layout of a page; a layout that cannot be built, or whose root is not the control the page
// needs, is logged with its file and the reason, since the model's tab cannot exist without it.
template <typename Control>
Control* Build(const wchar_t* xml, IDevicePageHost& host, const char* model)
{
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root = builder.Create(xml, nullptr, host.BuilderCallback(), &host.PaintManager());
    // The cast of a null root is null as well, so the single test below covers both a failed build
    // and a root of the wrong class.
    auto* control = dynamic_cast<Control*>(root);
    if (control == nullptr) {
        const std::string reason = root == nullptr ? WideToUtf8(builder.GetLastError().GetData())
                                                   : WideToUtf8(xml) + " holds no control of the expected class";
        WriteLogFormat("device page of %s not built: %s", model, reason.c_str());
        // A root of the wrong class is not handed to the caller, so it has to be freed here; for a
        // failed build this deletes null, which does nothing.
        delete root;
    }
    return control;
}

}  // namespace

DevicePages::DevicePages(DeviceSlotLists& slots, IDevicePageHost& host) : m_slots(slots), m_host(host) {}

// A receiver maps to the same family as the device behind it, so both links lead to one list of
// pages. An unknown kind gives None, which CreatePage refuses.
PageFamily DevicePages::FamilyOfKind(int deviceKind)
{
    switch (deviceKind) {
    case kKindKeyboard:
    case kKindKeyboardReceiver: return PageFamily::Keyboard;
    case kKindMouse:
    case kKindMouseReceiver: return PageFamily::Mouse;
    case kKindMousePad: return PageFamily::MousePad;
    case kKindHeadset: return PageFamily::Headset;
    default: return PageFamily::None;
    }
}

// None falls into the default and yields the mouse list, so a caller that must not touch mouse
// pages for None has to test for it first, as CreatePage does.
std::vector<CTolvarenUSBDevice*>& DevicePages::List(PageFamily family)
{
    switch (family) {
    case PageFamily::Keyboard: return m_keyboardPages;
    case PageFamily::MousePad: return m_padPages;
    case PageFamily::Headset: return m_headsetPages;
    default: return m_mousePages;
    }
}

const std::vector<CTolvarenUSBDevice*>& DevicePages::Pages(PageFamily family) const
{
    return const_cast<DevicePages*>(this)->List(family);
}

DuiLib::CControlUI* DevicePages::Find(const wchar_t* name)
{
    return m_host.PaintManager().FindControl(name);
}

// Asks the control for its container interface, so a control of another class gives null, the same
// answer as a missing name.
DuiLib::CContainerUI* DevicePages::FindContainer(const wchar_t* name)
{
    DuiLib::CControlUI* control = Find(name);
    return control ? static_cast<DuiLib::CContainerUI*>(control->GetInterface(_T("Container"))) : nullptr;
}

DuiLib::CTabLayoutUI* DevicePages::FindTabLayout(const wchar_t* name)
{
    // Model rows supply some of these names, so a null name is accepted and counts as a switch
    // that was not found.
    DuiLib::CControlUI* control = name ? Find(name) : nullptr;
    return control ? static_cast<DuiLib::CTabLayoutUI*>(control->GetInterface(_T("TabLayout"))) : nullptr;
}

// All five values must match because ids alone are ambiguous: models 7 and 8, for example, share
// vendor 0x38EE and product 0x0010. The row returned indexes the option, layout and firmware
// tables alike; -1 means no match.
int DevicePages::FindModelRow(uint16_t vendorId, uint16_t productId, int deviceKind, int subKind, int modelIndex)
{
    for (int row = kFirstNamedModel; row < kModelCount; ++row) {
        const DeviceOptionEntry& entry = DeviceOptionTable[row];
        if (entry.modelIndex == modelIndex && entry.vendorId == vendorId && entry.productId == productId &&
            entry.deviceKind == deviceKind && entry.deviceSubKind == subKind)
            return row;
    }
    return -1;
}

// Resolves the interface row to a model row, builds the power panel, tab and page, and attaches
// them only once every part is known to exist. A false return therefore leaves the main layout and
// the page lists as they were.
bool DevicePages::CreatePage(PageFamily family, int interfaceRow, int subKind)
{
    if (family == PageFamily::None || interfaceRow < 0 || interfaceRow >= kSupportedInterfaceCount) return false;
    // A mouse receiver row stands for its mouse: the model is looked up through the cable row.
    int recordRow = interfaceRow;
    int kind = SupportedInterfaceTable[interfaceRow].deviceKind;
    if (family == PageFamily::Mouse && kind == kKindMouseReceiver) {
        kind = kKindMouse;
        // A receiver row without a partner is looked up by its own ids, but still as a mouse.
        if (SupportedInterfaceTable[interfaceRow].hasPartner) recordRow = SupportedInterfaceTable[interfaceRow].partnerRow;
    }
    const DeviceInterfaceInfo& record = SupportedInterfaceTable[recordRow];
    const int model = FindModelRow(record.vendorId, record.productId, kind, subKind, record.modelIndex);
    if (model < 0) return false;
    const DeviceOptionEntry& option = DeviceOptionTable[model];
    const DeviceLayoutEntry& layout = DeviceLayoutTable[model];

    const std::string modelName = WideToUtf8(option.modelName);
    // All three layouts are built before any result is tested, so one attempt logs every layout
    // that fails.
    auto* power = Build<CMpDevicePowerUI>(kPowerPanelXml, m_host, modelName.c_str());
    auto* tab = Build<CDeviceOptionUI>(option.optionXml, m_host, modelName.c_str());
    auto* page = Build<CTolvarenUSBDevice>(layout.deviceXml, m_host, modelName.c_str());
    DuiLib::CContainerUI* tabRow = FindContainer(kTabRow);
    DuiLib::CTabLayoutUI* pageSwitch = FindTabLayout(kDeviceSwitch);
    DuiLib::CTabLayoutUI* powerSwitch = FindTabLayout(option.powerSwitchName);
    if (power == nullptr || tab == nullptr || page == nullptr || tabRow == nullptr || pageSwitch == nullptr ||
        powerSwitch == nullptr) {
        // Build has already logged its own failures; this adds a line only when the main layout is
        // what lacks a part.
        if (tabRow == nullptr || pageSwitch == nullptr || powerSwitch == nullptr)
            WriteLogFormat("device page of %s not built: the main layout lacks its tab row or page switch",
                           modelName.c_str());
        // Nothing has been added to a container yet, so the three controls still belong to this
        // function. Those that were not built are null, and deleting them does nothing.
        delete power;
        delete tab;
        delete page;
        return false;
    }

    powerSwitch->Add(power);
    power->SetDeviceInfo(kind, subKind);
    m_powerPanels.push_back(power);

    page->SetManager(&m_host.PaintManager(), nullptr, false);
    // Done before InitDevicePage and before the page joins the switch, so options chosen from then
    // on act within the page's own groups.
    KeepOptionGroupsInPage(*page);
    page->SetDeviceXml(layout.deviceXml);
    page->SetMainWindow(m_host.MainWindowHandle());
    page->SetKeyCount(layout.keyCount);
    page->SetLedCount(layout.ledCount);
    if (family != PageFamily::Headset) page->SetModelIndex(option.modelIndex);
    page->SetBatteryCapable(layout.hasPowerPanel != 0);
    page->SetProfileName(m_profileName.c_str());
    page->SetDataFolderName(option.modelName);
    page->SetPowerPanel(power);
    // Slots and interface rows share one numbering. The live slot record is preferred and the
    // table row is the fallback; the page's wired record is what DestroyPage later matches to find
    // this page.
    DeviceInterfaceInfo wired = m_slots.IsValidSlot(recordRow) ? m_slots.Slot(recordRow) : record;
    page->SetWiredInterface(wired);
    page->SetLightListIndex(option.lightListIndex);
    page->SetLightConfigName(layout.lightConfigName);
    // Runs after the setters above, so the counts, names, power panel and wired record are in
    // place when the page initialises.
    page->InitDevicePage();
    pageSwitch->Add(page);
    List(family).push_back(page);

    tabRow->Add(tab);
    tab->SetSynchroVisible(false);
    tab->SetOptionGroup(option.tabHeaderName);
    // The page was appended just above, so its index is the count less one: the third page gets
    // index 2. The tab stores this number, and RemoveDeviceTab has to correct it when an earlier
    // page goes.
    tab->BindDevicePage(kDeviceSwitch, pageSwitch->GetCount() - 1);
    tab->SetPowerPage(option.powerSwitchName, powerSwitch->GetCount() - 1);
    tab->SetDeviceType(option.deviceKind, option.deviceSubKind, option.nameTextKey, FirmwareInfoTable[model].textKey);
    // The tab starts hidden, which keeps it out of CountConnectedDevices and the previous and next
    // steps until ShowDevicePage makes it visible.
    tab->SetVisible(false);
    tab->SetDeviceNameText(option.modelName);
    // This link is what TabIndexOf, GetCurrentDevice and GetDeviceById follow from a tab to its
    // page.
    tab->BindDevice(page);
    tab->SetRepaintControl(page->GetSelectPanel());
    return true;
}

// Finds the page by its wired record alone; the sub-kind is not used. Only the first match is
// removed, and the function returns at once because the erase invalidates the iterator.
void DevicePages::DestroyPage(PageFamily family, int interfaceRow, int)
{
    if (interfaceRow < 0 || interfaceRow >= kSupportedInterfaceCount) return;
    std::vector<CTolvarenUSBDevice*>& pages = List(family);
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        CTolvarenUSBDevice* page = *it;
        if (!page->GetWiredInterface().Matches(SupportedInterfaceTable[interfaceRow])) continue;
        page->CommandChannel().SetConnected(false);
        page->CommandChannel().WiredDevice().Close();
        // The list does not own the page. The page is still a child of device_switch here, so it
        // can be asked for its tab and index until RemoveDeviceTab takes it out.
        pages.erase(it);
        CDeviceOptionUI* tab = page->GetDeviceOption();
        const int tabIndex = TabIndexOf(page);
        RemoveDeviceTab(tab ? tab->GetPowerPageIndex() : -1, tabIndex);
        return;
    }
}

// Works in three steps: move the selection elsewhere, renumber the tabs that point past the
// removed items, then remove the items. The two indexes are checked separately, so a power panel
// can go even when the page index is out of range.
void DevicePages::RemoveDeviceTab(int powerIndex, int pageIndex)
{
    DuiLib::CContainerUI* tabRow = FindContainer(kTabRow);
    DuiLib::CTabLayoutUI* pageSwitch = FindTabLayout(kDeviceSwitch);
    DuiLib::CTabLayoutUI* powerSwitch = FindTabLayout(kPowerSwitch);
    const int tabs = TabCount();
    const bool validPage = pageIndex >= 0 && pageIndex < tabs;
    if (validPage) {
        // Must come before the renumbering, while each tab's stored indexes still agree with the
        // contents of the switches.
        SwitchAwayFromDevice(pageIndex);
        const int powerCount = powerSwitch ? powerSwitch->GetCount() : 0;
        for (int i = 0; i < tabs; ++i) {
            CDeviceOptionUI* tab = TabAt(i);
            if (tab == nullptr) continue;
            const int power = tab->GetPowerPageIndex();
            // Items behind the removed one move down by one. With power index 2 removed, tabs
            // holding 3 and 4 get 2 and 3, while those holding 0 and 1 stay.
            if (power > powerIndex && power < powerCount) tab->SetPowerPage(tab->GetPowerPageName(), power - 1);
            const int page = tab->GetDevicePageIndex();
            if (page > pageIndex && page < tabs) tab->BindDevicePage(tab->GetDevicePageName(), page - 1);
        }
    }
    if (powerSwitch != nullptr && powerIndex >= 0 && powerIndex < powerSwitch->GetCount()) {
        auto* panel = dynamic_cast<CMpDevicePowerUI*>(powerSwitch->GetItemAt(powerIndex));
        for (auto it = m_powerPanels.begin(); it != m_powerPanels.end(); ++it) {
            if (*it == panel) {
                // Dropped from the list before the switch removes the panel, so PowerPanels never
                // hands out a panel that has been taken away.
                m_powerPanels.erase(it);
                break;
            }
        }
        powerSwitch->RemoveAt(powerIndex);
    }
    if (validPage) {
        if (pageSwitch != nullptr && pageIndex < pageSwitch->GetCount()) pageSwitch->RemoveAt(pageIndex);
        if (tabRow != nullptr) tabRow->RemoveAt(pageIndex);
    }
}

// ---- device selector ----

int DevicePages::TabCount()
{
    // The row is looked up on each call and a missing row counts as empty, so loops over the tabs
    // simply do nothing.
    DuiLib::CContainerUI* tabRow = FindContainer(kTabRow);
    return tabRow ? tabRow->GetCount() : 0;
}

// Null stands for an index out of range and for a child of another class, so callers scanning the
// row must test each result.
CDeviceOptionUI* DevicePages::TabAt(int index)
{
    DuiLib::CContainerUI* tabRow = FindContainer(kTabRow);
    if (tabRow == nullptr || index < 0 || index >= tabRow->GetCount()) return nullptr;
    return dynamic_cast<CDeviceOptionUI*>(tabRow->GetItemAt(index));
}

int DevicePages::TabIndexOf(CTolvarenUSBDevice* page)
{
    for (int i = 0; i < TabCount(); ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (tab != nullptr && tab->GetDevice() == page) return i;
    }
    return -1;
}

// Applies visibility, then the selection, then decides between the device view and the no-device
// view. The last step runs even when tabIndex names no tab.
void DevicePages::ShowDevicePage(int tabIndex, bool visible, bool select)
{
    if (CDeviceOptionUI* tab = TabAt(tabIndex)) {
        tab->SetVisible(visible);
        // Turns false only when the page or power switch cannot be found; the tab's own selected
        // state is then left alone, so it does not claim a page that was not shown.
        bool selectOption = true;
        if (select) {
            DuiLib::CTabLayoutUI* pageSwitch = FindTabLayout(tab->GetDevicePageName());
            const int pageIndex = tab->GetDevicePageIndex();
            DuiLib::CTabLayoutUI* powerSwitch = FindTabLayout(tab->GetPowerPageName());
            if (pageSwitch == nullptr || pageIndex < 0 || powerSwitch == nullptr) {
                selectOption = false;
            } else {
                pageSwitch->SetVisible(true);
                pageSwitch->SelectItem(pageIndex);
                // A negative index means the tab has no power page; the switch is hidden so that
                // another device's panel does not stay in view.
                if (tab->GetPowerPageIndex() >= 0) {
                    powerSwitch->SetVisible(true);
                    powerSwitch->SelectItem(tab->GetPowerPageIndex());
                } else {
                    powerSwitch->SetVisible(false);
                }
                if (DuiLib::CControlUI* title = Find(L"returnbtn")) title->SetText(tab->GetDeviceName());
                if (CTolvarenUSBDevice* page = tab->GetDevice()) m_host.WriteDeviceIndexSetting(page->GetModelIndex());
            }
        }
        if (selectOption) tab->SelectDeviceOption(select);
    }
    int firstVisible = -1;
    int count = 0;
    DuiLib::CControlUI* placeholder = Find(L"No_device_Link");
    // Counted after the change above, so hiding the last visible tab brings up the placeholder in
    // the same call.
    if (!CountConnectedDevices(firstVisible, count)) {
        // Only the no-device view: no page of a device that is gone, and no battery of it, behind it.
        if (placeholder) placeholder->SetVisible(true);
        if (DuiLib::CTabLayoutUI* powerSwitch = FindTabLayout(kPowerSwitch)) {
            powerSwitch->SelectItem(0);
            powerSwitch->SetVisible(false);
        }
        if (DuiLib::CTabLayoutUI* pageSwitch = FindTabLayout(kDeviceSwitch)) {
            pageSwitch->SelectItem(0);
            pageSwitch->SetVisible(false);
        }
    } else if (placeholder) {
        placeholder->SetVisible(false);
    }
}

// Hides one tab and, if it was the selected one, selects the first other visible tab from the
// left. Leaving an unselected tab does not change the current selection.
void DevicePages::SwitchAwayFromDevice(int tabIndex)
{
    CDeviceOptionUI* tab = TabAt(tabIndex);
    if (tab == nullptr) return;
    int other = -1;
    // A selected tab's page is the one shown, whether or not the tab itself is still in the row.
    if (tab->IsDeviceSelected()) {
        // Helper windows and a running key capture are ended while the page they were started on
        // is still the one shown.
        m_host.CloseHelperWindows();
        if (!m_host.IsKeySaveIdle()) m_host.EndKeyCapture();
        for (int i = 0; i < TabCount(); ++i) {
            CDeviceOptionUI* candidate = TabAt(i);
            if (i != tabIndex && candidate != nullptr && candidate->IsTabVisible()) {
                other = i;
                break;
            }
        }
    }
    // The old tab is hidden first, but the replacement is already visible, so the no-device view
    // does not appear in between. With no replacement, this call is what brings that view up.
    ShowDevicePage(tabIndex, false, false);
    if (other >= 0) ShowDevicePage(other, true, true);
}

// Takes no id: it starts from the first tab already marked selected and brings the stored
// selection, power panel, title and saved model index into line with it. With no selected tab, the
// stored selection keeps its old values.
void DevicePages::SelectDeviceById()
{
    int tabIndex = -1;
    for (int i = 0; i < TabCount(); ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (tab != nullptr && tab->IsDeviceSelected()) {
            tabIndex = i;
            break;
        }
    }
    if (tabIndex < 0) return;
    CDeviceOptionUI* tab = TabAt(tabIndex);
    CTolvarenUSBDevice* page = tab->GetDevice();
    m_selection.tabIndex = tabIndex;
    // Both positions are cleared first, so at most the matching family's is set. The third mouse
    // page gives mousePosition 2 and keyboardPosition -1; a mouse pad or headset leaves both at
    // -1.
    m_selection.keyboardPosition = -1;
    m_selection.mousePosition = -1;
    for (size_t i = 0; i < m_keyboardPages.size(); ++i) {
        if (m_keyboardPages[i] == page) m_selection.keyboardPosition = static_cast<int>(i);
    }
    for (size_t i = 0; i < m_mousePages.size(); ++i) {
        if (m_mousePages[i] == page) m_selection.mousePosition = static_cast<int>(i);
    }
    m_selection.kind = tab->GetDeviceKind();
    m_selection.subKind = tab->GetDeviceSubKind();
    DuiLib::CTabLayoutUI* powerSwitch = FindTabLayout(tab->GetPowerPageName());
    // The stored selection is complete by this point, so the early returns affect only the
    // controls and the saved setting.
    if (powerSwitch == nullptr) return;
    if (tab->GetPowerPageIndex() < 0) {
        powerSwitch->SetVisible(false);
        return;
    }
    powerSwitch->SetVisible(true);
    powerSwitch->SelectItem(tab->GetPowerPageIndex());
    if (DuiLib::CControlUI* title = Find(L"returnbtn")) title->SetText(tab->GetDeviceName());
    if (page != nullptr) m_host.WriteDeviceIndexSetting(page->GetModelIndex());
    // Showing the power switch can change the layout around it, so the whole window is laid out
    // again.
    if (DuiLib::CControlUI* root = m_host.PaintManager().GetRoot()) root->NeedUpdate();
}

// Steps left over hidden tabs without wrapping round. With tabs 0 and 2 visible and 2 selected, it
// picks 0; called again, it changes nothing.
void DevicePages::SelectPreviousDevice()
{
    int selected = -1;
    for (int i = 0; i < TabCount(); ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (tab != nullptr && tab->IsTabVisible() && tab->IsDeviceSelected()) selected = i;
    }
    // With nothing selected the loop starts at -2 and ends at once, so no separate test is needed
    // here.
    for (int i = selected - 1; i >= 0; --i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (tab != nullptr && tab->IsTabVisible()) {
            ShowDevicePage(i, true, true);
            return;
        }
    }
}

void DevicePages::SelectNextDevice()
{
    int selected = -1;
    for (int i = 0; i < TabCount(); ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (tab != nullptr && tab->IsTabVisible() && tab->IsDeviceSelected()) selected = i;
    }
    // Needed here, unlike in SelectPreviousDevice: from -1 the search would start at tab 0 and
    // select the first visible device.
    if (selected < 0) return;
    for (int i = selected + 1; i < TabCount(); ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (tab != nullptr && tab->IsTabVisible()) {
            ShowDevicePage(i, true, true);
            return;
        }
    }
}

// Both outputs are reset first, so an empty or fully hidden row gives -1 and 0. With only tabs 1
// and 3 visible, they become 1 and 2.
bool DevicePages::CountConnectedDevices(int& firstVisibleTab, int& count)
{
    firstVisibleTab = -1;
    count = 0;
    for (int i = 0; i < TabCount(); ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (tab == nullptr || !tab->IsTabVisible()) continue;
        if (firstVisibleTab < 0) firstVisibleTab = i;
        ++count;
    }
    return count > 0;
}

// A tab that is selected but hidden does not count, so the result can be null while pages exist.
CTolvarenUSBDevice* DevicePages::GetCurrentDevice()
{
    for (int i = 0; i < TabCount(); ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (tab != nullptr && tab->IsTabVisible() && tab->IsDeviceSelected()) return tab->GetDevice();
    }
    return nullptr;
}

// Searches visible tabs only, so the page of a model that is not currently shown is not found even
// though it has been built.
CTolvarenUSBDevice* DevicePages::GetDeviceById(int modelIndex)
{
    for (int i = 0; i < TabCount(); ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (tab != nullptr && tab->IsTabVisible() && tab->GetDevice() != nullptr &&
            tab->GetDevice()->GetModelIndex() == modelIndex)
            return tab->GetDevice();
    }
    return nullptr;
}
