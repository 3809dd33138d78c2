// Stand-ins for the program's controls, panels and device pages that are built elsewhere and not here yet.
// Each is the smallest class that lets the control factory and the main window's tag table name it: a
// default-constructible control of the right UI base with its class name. Replace a line with the real
// class (and drop it here) when that class lands.
#pragma once

#include "duilib/UIlib.h"
#include "app/about/AboutControlUI.h"
#include "link/device/TolvarenUSBDevice.h"
#include "panels/DeviceProfileUI.h"
#include "panels/LightControlUI.h"
#include "panels/keyset/KeySetControlUI.h"
#include "panels/AudioRecordUI.h"
#include "panels/ChartViewUI.h"
#include "panels/CircleProgressUI.h"
#include "panels/CloudShareListItemUI.h"
#include "panels/ComboEditContainerElementUI.h"
#include "panels/CustomEditUI.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/EmptyPanelsUI.h"
#include "panels/HandImgButtonUI.h"
#include "panels/HorizontalLayoutOptionUI.h"
#include "panels/RedioMacroButtonUI.h"
#include "panels/SelectPanelUI.h"
#include "panels/WndUI.h"

#define KESTRO_PENDING_CONTROL(ClassName, BaseClass, ClassText)                        \
    class ClassName : public DuiLib::BaseClass {                                        \
    public:                                                                             \
        static DuiLib::CControlUI* CreateControl() { return new ClassName; }           \
        LPCTSTR GetClass() const override { return _T(ClassText); }                     \
    };

namespace pending {

// Drawing, picture and list-item controls.
KESTRO_PENDING_CONTROL(CUpdateInfoListItemUI, CListContainerElementUI, "UpdateInfoListItemUI")


}  // namespace pending

#undef KESTRO_PENDING_CONTROL
