#include "app/PyreltApp.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <cstdio>

#include "app/PyreltDlg.h"
#include "app/ResourceAdder.h"
#include "app/UpdateStatusBroadcast.h"
#include "res/resource.h"

BOOL CPyreltApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls = { sizeof(controls), ICC_WIN95_CLASSES };
    InitCommonControlsEx(&controls);
    AfxInitRichEdit2();

    CString messageName;
    messageName.LoadString(IDS_UPDATE_STATUS_MESSAGE);
    g_updateStatusMessage = RegisterWindowMessageW(messageName);

    CPyreltDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    dialog.RemoveExtractedFiles();

    const CString& offer = dialog.ChosenOfferPath();
    const CString& payload = dialog.ChosenPayloadPath();
    const CString& deviceInfo = dialog.DeviceInfoPath();
    if (!offer.IsEmpty() && !payload.IsEmpty() && !deviceInfo.IsEmpty() && PathFileExistsW(offer) &&
        PathFileExistsW(payload) && PathFileExistsW(deviceInfo))
        LaunchResourceAdder(offer.Str(), payload.Str(), deviceInfo.Str());

    // Closing the dialog ends the program also while an update runs; the worker must not outlive the dialog it
    // uses, so the process ends here at once.
    if (dialog.IsUpdateRunning()) {
        fflush(stdout);
        ExitProcess(0);
    }
    m_pMainWnd = nullptr;
    return FALSE;
}
