// Builds the program's own skin files for a test: the resource path points at the source tree's skin
// folder, and the device tab and power panel classes are created by name.
#pragma once

#include "panels/DeviceOptionUI.h"
#include "panels/MpDevicePowerUI.h"

#include "duilib/UIlib.h"

#include <cstdlib>
#include <string>

class SkinBuilder : public DuiLib::IDialogBuilderCallback {
public:
    SkinBuilder()
    {
        const char* testData = std::getenv("KESTRO_TEST_DATA");
        std::string folder = testData ? testData : ".";
        DuiLib::CPaintManagerUI::SetResourcePath(std::wstring(folder.begin(), folder.end()).append(L"\\..\\skin\\").c_str());
    }

    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override
    {
        if (_tcscmp(pstrClass, _T("CDeviceOptionUI")) == 0) return CDeviceOptionUI::CreateControl();
        if (_tcscmp(pstrClass, _T("CMpDevicePowerUI")) == 0) return CMpDevicePowerUI::CreateControl();
        return nullptr;
    }

    template <typename T>
    T* Build(const wchar_t* file)
    {
        DuiLib::CDialogBuilder builder;
        return dynamic_cast<T*>(builder.Create(file, nullptr, this, nullptr));
    }
};
