// Stand-ins for the program's controls, panels and device pages that are built elsewhere and not here yet.
// Each is the smallest class that lets the control factory and the main window's tag table name it: a
// default-constructible control of the right UI base with its class name. Replace a line with the real
// class (and drop it here) when that class lands.
#pragma once

#include "duilib/UIlib.h"
#include "link/device/TolvarenUSBDevice.h"
#include "panels/DeviceProfileUI.h"
#include "panels/LightControlUI.h"
#include "panels/keyset/KeySetControlUI.h"

#define KESTRO_PENDING_CONTROL(ClassName, BaseClass, ClassText)                        \
    class ClassName : public DuiLib::BaseClass {                                        \
    public:                                                                             \
        static DuiLib::CControlUI* CreateControl() { return new ClassName; }           \
        LPCTSTR GetClass() const override { return _T(ClassText); }                     \
    };

namespace pending {

// Drawing, picture and list-item controls.
KESTRO_PENDING_CONTROL(CCircleProgressUI, CProgressUI, "CircleProgress")
KESTRO_PENDING_CONTROL(CChartViewUI, CControlUI, "ChartViewUI")
KESTRO_PENDING_CONTROL(CWndUI, CControlUI, "Wnd")
KESTRO_PENDING_CONTROL(CSelectPanelUI, CVerticalLayoutUI, "SelectPanel")
KESTRO_PENDING_CONTROL(CDeviceKeyButtonUI, CButtonUI, "DeviceKeyButton")
KESTRO_PENDING_CONTROL(CCloudShareListItemUI, CListContainerElementUI, "CloudShareListItemUI")
KESTRO_PENDING_CONTROL(CUpdateInfoListItemUI, CListContainerElementUI, "UpdateInfoListItemUI")
KESTRO_PENDING_CONTROL(CComboEditContainerElementUI, CListContainerElementUI, "ComboEditContainerElementUI")
KESTRO_PENDING_CONTROL(CHandImgButtonUI, CButtonUI, "HandImgButton")
KESTRO_PENDING_CONTROL(CHandImgSelectButtonUI, CButtonUI, "HandImgSelectButton")
KESTRO_PENDING_CONTROL(CRedioMacroButtonUI, CButtonUI, "RedioMacroButton")
KESTRO_PENDING_CONTROL(CAudioRecordUI, CLabelUI, "AudioRecord")
KESTRO_PENDING_CONTROL(CCustomEditUI, CEditUI, "CCustomEditUI")
KESTRO_PENDING_CONTROL(CHorizontalLayoutOptionUI, CHorizontalLayoutUI, "HorizontalLayoutOptionUI")

// Device tab, power panel and configuration panels.
KESTRO_PENDING_CONTROL(CAboutControlUI, CHorizontalLayoutUI, "AboutControlUI")
KESTRO_PENDING_CONTROL(COtherControlUI, CHorizontalLayoutUI, "OtherControlUI")
KESTRO_PENDING_CONTROL(CPerformanceControlUI, CHorizontalLayoutUI, "PerformanceControlUI")

// Macro and recoil editors.
KESTRO_PENDING_CONTROL(CMacroControlUI, CHorizontalLayoutUI, "MacroControlUI")
KESTRO_PENDING_CONTROL(CMacroActionControlUI, CHorizontalLayoutUI, "MacroActionControlUI")
KESTRO_PENDING_CONTROL(CMacroNameControlUI, CHorizontalLayoutUI, "MacroNameControlUI")
KESTRO_PENDING_CONTROL(CShootControlUI, CHorizontalLayoutUI, "ShootControlUI")

// Device pages and headset panels.
// Device pages: the base page until the device classes land.
#define KESTRO_PENDING_DEVICE_PAGE(ClassName)                                   \
    class ClassName : public ::CTolvarenUSBDevice {                             \
    public:                                                                     \
        static DuiLib::CControlUI* CreateControl() { return new ClassName; }    \
    };
KESTRO_PENDING_DEVICE_PAGE(CTolvarenMousePadDevice)
KESTRO_PENDING_DEVICE_PAGE(CTolvarenHS7719Device)
#undef KESTRO_PENDING_DEVICE_PAGE
KESTRO_PENDING_CONTROL(CMagicControlUI, CHorizontalLayoutUI, "MagicControlUI")
KESTRO_PENDING_CONTROL(CVoice7719ControlUI, CHorizontalLayoutUI, "Voice7719ControlUI")

}  // namespace pending

#undef KESTRO_PENDING_CONTROL
