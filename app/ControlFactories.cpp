#include "app/ControlFactories.h"

#include "app/pending/PendingControls.h"
#include "panels/DeviceOptionUI.h"
#include "panels/MpDevicePowerUI.h"
#include "panels/keyset/KeySetControlUI.h"

using namespace DuiLib;

void RegisterControlFactories()
{
    struct Registration {
        LPCTSTR className;
        CreateClass create;
    };
    // The keyboard and mouse pages are not here: the main window creates them from their layout tags.
    const Registration registrations[] = {
        {_T("CCircleProgressUI"), pending::CCircleProgressUI::CreateControl},
        {_T("CChartViewUI"), pending::CChartViewUI::CreateControl},
        {_T("CWndUI"), pending::CWndUI::CreateControl},
        {_T("CSelectPanelUI"), pending::CSelectPanelUI::CreateControl},
        {_T("CDeviceKeyButtonUI"), pending::CDeviceKeyButtonUI::CreateControl},
        {_T("CCloudShareListItemUI"), pending::CCloudShareListItemUI::CreateControl},
        {_T("CUpdateInfoListItemUI"), pending::CUpdateInfoListItemUI::CreateControl},
        {_T("CDeviceOptionUI"), ::CDeviceOptionUI::CreateControl},
        {_T("CMpDevicePowerUI"), ::CMpDevicePowerUI::CreateControl},
        {_T("CComboEditContainerElementUI"), pending::CComboEditContainerElementUI::CreateControl},
        {_T("CHandImgButtonUI"), pending::CHandImgButtonUI::CreateControl},
        {_T("CHandImgSelectButtonUI"), pending::CHandImgSelectButtonUI::CreateControl},
        {_T("CRedioMacroButtonUI"), pending::CRedioMacroButtonUI::CreateControl},
        {_T("CAudioRecordUI"), pending::CAudioRecordUI::CreateControl},
        {_T("CLightControlUI"), ::CLightControlUI::CreateControl},
        {_T("CMacroControlUI"), pending::CMacroControlUI::CreateControl},
        {_T("CKeySetControlUI"), ::CKeySetControlUI::CreateControl},
        {_T("CDeviceProfileUI"), ::CDeviceProfileUI::CreateControl},
        {_T("CShootControlUI"), pending::CShootControlUI::CreateControl},
        {_T("CMagicControlUI"), pending::CMagicControlUI::CreateControl},
        {_T("CVoice7719ControlUI"), pending::CVoice7719ControlUI::CreateControl},
        {_T("CPerformanceControlUI"), pending::CPerformanceControlUI::CreateControl},
        {_T("COtherControlUI"), pending::COtherControlUI::CreateControl},
        {_T("CAboutControlUI"), pending::CAboutControlUI::CreateControl},
        {_T("CCustomEditUI"), pending::CCustomEditUI::CreateControl},
        {_T("CMacroActionControlUI"), pending::CMacroActionControlUI::CreateControl},
        {_T("CMacroNameControlUI"), pending::CMacroNameControlUI::CreateControl},
        {_T("CHorizontalLayoutOptionUI"), pending::CHorizontalLayoutOptionUI::CreateControl},
        {_T("CTolvarenUSBDevice"), ::CTolvarenUSBDevice::CreateControl},
        {_T("CTolvarenMousePadDevice"), pending::CTolvarenMousePadDevice::CreateControl},
        {_T("CTolvarenHS7719Device"), pending::CTolvarenHS7719Device::CreateControl},
    };
    for (const Registration& entry : registrations)
        CControlFactory::GetInstance()->RegistControl(entry.className, entry.create);
}
