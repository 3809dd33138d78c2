// The application object and the framework's start-up: the program defines one static object of a class derived
// from CWinApp; the layer's wWinMain calls its InitInstance and, when that returns TRUE, its Run.
#pragma once

#include <windows.h>

#include <functional>

#include "mfc/CWnd.h"

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    virtual BOOL InitInstance() { return FALSE; }
    // The message loop of programs whose InitInstance leaves a modeless main window; returns ExitInstance's code.
    virtual int Run();
    virtual int ExitInstance() { return 0; }

    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();

// Loads the rich-edit library that registers the "RichEdit20W" class.
BOOL AfxInitRichEdit2();

// Modal message box owned by the active window of the thread; the caption is the program's file name.
int AfxMessageBox(const wchar_t* text, UINT type = MB_OK);
int AfxMessageBoxOwned(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

// Test seam: while a hook is set, message boxes are not shown; the hook gets the text and type and its result is
// returned instead. Pass an empty function to show them again.
using AfxMessageBoxHook = std::function<int(const wchar_t* text, UINT type)>;
void AfxSetMessageBoxHook(AfxMessageBoxHook hook);

// Entry of the framework, called by wWinMain.
int AfxWinMain(HINSTANCE instance);
