// The program's own controls reach layouts both ways: by the class name registered at start-up and by the
// layout tag the main window answers.
#include "RecordingMainWnd.h"
#include "UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

using namespace DuiLib;

TEST(ProgramControls, FactoryNamesAndLayoutTagsCreateTheControlsOfTheirClass)
{
    PrepareUi();
    RecordingMainWnd window;  // its control creation needs no open window for plain controls
    struct Case {
        LPCTSTR factoryName;
        LPCTSTR tag;  // nullptr: created by class name only
        // The string GetClass() reports, which need not match the factory name or the tag:
        // CChartViewUI reports "ControlUI", and the last two rows both report
        // "HorizontalLayoutUI".
        LPCTSTR className;
    };
    const Case cases[] = {
        {_T("CDeviceKeyButtonUI"), _T("DeviceKeyButton"), _T("DeviceKeyButton")},
        {_T("CSelectPanelUI"), _T("SelectPanel"), _T("SelectPanel")},
        {_T("CHandImgButtonUI"), _T("HandImgButton"), _T("HandImgButton")},
        {_T("CHandImgSelectButtonUI"), _T("HandImgSelectButton"), _T("HandImgSelectButton")},
        {_T("CRedioMacroButtonUI"), _T("RedioMacroButton"), _T("RedioMacroButton")},
        {_T("CCircleProgressUI"), _T("CircleProgress"), _T("CircleProgress")},
        {_T("CAudioRecordUI"), _T("AudioRecord"), _T("AudioRecord")},
        {_T("CChartViewUI"), nullptr, _T("ControlUI")},
        {_T("CWndUI"), nullptr, _T("Wnd")},
        {_T("CCustomEditUI"), nullptr, _T("CCustomEditUI")},
        {_T("CComboEditContainerElementUI"), _T("ComboEditContainerElement"), _T("ComboEditContainerElement")},
        {_T("CCloudShareListItemUI"), nullptr, _T("CloudShareListItemUI")},
        {_T("CHorizontalLayoutOptionUI"), nullptr, _T("CHorizontalLayoutOptionUI")},
        {_T("COtherControlUI"), _T("OtherControl"), _T("HorizontalLayoutUI")},
        {_T("CPerformanceControlUI"), _T("PerformanceControl"), _T("HorizontalLayoutUI")},
    };
    for (const Case& c : cases) {
        // The test owns the control, since it is added to no container; it is freed when the row
        // ends.
        std::unique_ptr<CControlUI> byName(CControlFactory::GetInstance()->CreateControl(c.factoryName));
        // A null here ends the whole test, so later rows do not run; going on would dereference it
        // in GetClass(). The message names the row that failed.
        ASSERT_NE(byName, nullptr) << CDuiString(c.factoryName).GetData();
        EXPECT_STREQ(byName->GetClass(), c.className);
        // Rows without a tag stop here, so the window is never asked for them.
        if (c.tag == nullptr) continue;
        std::unique_ptr<CControlUI> byTag(window.CreateControl(c.tag));
        ASSERT_NE(byTag, nullptr) << CDuiString(c.tag).GetData();
        EXPECT_STREQ(byTag->GetClass(), c.className);
        // Compares the dynamic types of the two objects. The class string alone cannot tell
        // COtherControlUI from CPerformanceControlUI, so a tag that created the other one would
        // pass the check above and fail only here.
        EXPECT_EQ(typeid(*byTag), typeid(*byName)) << CDuiString(c.tag).GetData();
    }
}
