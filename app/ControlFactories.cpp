/*
 * Fills DuiLib's control factory from one table that pairs a class-name text with the static
 * function creating that control. The table is walked once per call, and nothing is kept here
 * afterwards. SetupSkinResources makes the call after loading the skin's resource list and before
 * RunKestro creates the main window, whose layout may name these classes.
 */
#include "app/ControlFactories.h"
#include "app/about/AboutControlUI.h"
#include "link/device/TolvarenUSBDevice.h"
#include "panels/AudioRecordUI.h"
#include "panels/ChartViewUI.h"
#include "panels/CircleProgressUI.h"
#include "panels/CloudShareListItemUI.h"
#include "panels/ComboEditContainerElementUI.h"
#include "panels/CustomEditUI.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/EmptyPanelsUI.h"
#include "panels/HandImgButtonUI.h"
#include "panels/HorizontalLayoutOptionUI.h"
#include "panels/LightControlUI.h"
#include "panels/RedioMacroButtonUI.h"
#include "panels/SelectPanelUI.h"
#include "panels/UpdateInfoListItemUI.h"
#include "panels/WndUI.h"

#include "devices/HeadsetPanels.h"
#include "devices/TolvarenHS7719Device.h"
#include "devices/TolvarenMousePadDevice.h"
#include "macro/recoil/ShootControlUI.h"
#include "panels/DeviceOptionUI.h"
#include "panels/MpDevicePowerUI.h"
#include "macro/MacroActionControlUI.h"
#include "macro/MacroControlUI.h"
#include "macro/MacroNameControlUI.h"
#include "panels/keyset/KeySetControlUI.h"

using namespace DuiLib;

// Must run before a layout that uses one of these names is built, since the factory can only
// create what has been registered by then. A further control needs its header included and one row
// here.
void RegisterControlFactories()
{
    // className is the key given to the factory; create is the address of a function, so no
    // control is built while registering. The compiler cannot check that the two belong together:
    // a mistyped name still builds. In the rows, a leading :: prefers a class declared in the
    // global scope over one of the same name that the using directive brings in from DuiLib.
    struct Registration {
        LPCTSTR className;
        CreateClass create;
    };
    // The keyboard and mouse pages are not here: the main window creates them from their layout tags.
    const Registration registrations[] = {
        {_T("CCircleProgressUI"), DuiLib::CCircleProgressUI::CreateControl},
        {_T("CChartViewUI"), DuiLib::CChartViewUI::CreateControl},
        {_T("CWndUI"), DuiLib::CWndUI::CreateControl},
        {_T("CSelectPanelUI"), DuiLib::CSelectPanelUI::CreateControl},
        {_T("CDeviceKeyButtonUI"), DuiLib::CDeviceKeyButtonUI::CreateControl},
        {_T("CCloudShareListItemUI"), ::CCloudShareListItemUI::CreateControl},
        {_T("CUpdateInfoListItemUI"), CUpdateInfoListItemUI::CreateControl},
        {_T("CDeviceOptionUI"), ::CDeviceOptionUI::CreateControl},
        {_T("CMpDevicePowerUI"), ::CMpDevicePowerUI::CreateControl},
        {_T("CComboEditContainerElementUI"), DuiLib::CComboEditContainerElementUI::CreateControl},
        {_T("CHandImgButtonUI"), DuiLib::CHandImgButtonUI::CreateControl},
        {_T("CHandImgSelectButtonUI"), DuiLib::CHandImgSelectButtonUI::CreateControl},
        {_T("CRedioMacroButtonUI"), DuiLib::CRedioMacroButtonUI::CreateControl},
        {_T("CAudioRecordUI"), DuiLib::CAudioRecordUI::CreateControl},
        {_T("CLightControlUI"), ::CLightControlUI::CreateControl},
        {_T("CMacroControlUI"), ::CMacroControlUI::CreateControl},
        {_T("CKeySetControlUI"), ::CKeySetControlUI::CreateControl},
        {_T("CDeviceProfileUI"), ::CDeviceProfileUI::CreateControl},
        {_T("CShootControlUI"), ::CShootControlUI::CreateControl},
        {_T("CMagicControlUI"), ::CMagicControlUI::CreateControl},
        {_T("CVoice7719ControlUI"), ::CVoice7719ControlUI::CreateControl},
        {_T("CPerformanceControlUI"), ::CPerformanceControlUI::CreateControl},
        {_T("COtherControlUI"), ::COtherControlUI::CreateControl},
        {_T("CAboutControlUI"), CAboutControlUI::CreateControl},
        {_T("CCustomEditUI"), ::CCustomEditUI::CreateControl},
        {_T("CMacroActionControlUI"), ::CMacroActionControlUI::CreateControl},
        {_T("CMacroNameControlUI"), ::CMacroNameControlUI::CreateControl},
        {_T("CHorizontalLayoutOptionUI"), ::CHorizontalLayoutOptionUI::CreateControl},
        {_T("CTolvarenUSBDevice"), ::CTolvarenUSBDevice::CreateControl},
        {_T("CTolvarenMousePadDevice"), ::CTolvarenMousePadDevice::CreateControl},
        {_T("CTolvarenHS7719Device"), ::CTolvarenHS7719Device::CreateControl},
    };
    // The array ends with this function, but the names are string literals and the creators plain
    // functions, so both stay valid however long the factory holds them.
    for (const Registration& entry : registrations)
        CControlFactory::GetInstance()->RegistControl(entry.className, entry.create);
}
