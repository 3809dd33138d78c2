// What the device pages need of the main window that hosts them.
#pragma once

#include "duilib/UIlib.h"

class IDevicePageHost {
public:
    virtual ~IDevicePageHost() = default;
    virtual HWND MainWindowHandle() = 0;
    virtual DuiLib::CPaintManagerUI& PaintManager() = 0;
    // Creates the program's own classes while a page, its tab or its power panel is built.
    virtual DuiLib::IDialogBuilderCallback* BuilderCallback() = 0;
    virtual void UpdateNoDeviceView() = 0;
    virtual void CloseHelperWindows() = 0;
    virtual void WriteDeviceIndexSetting(int modelIndex) = 0;
    // False while a key capture, a recording or an unsaved key assignment is in progress.
    virtual bool IsKeySaveIdle() = 0;
    // Ends the key capture and the recording and returns the key-save state to idle.
    virtual void EndKeyCapture() = 0;
    // The settings window when a device's change may close it now; null when none is open or it must stay.
    virtual HWND SettingsWindowToClose() = 0;
    virtual HWND MessageBoxWindow() = 0;
};
