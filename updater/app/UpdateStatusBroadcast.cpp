/*
 * Passes the update's progress and outcome on to the console, the debugger, the dialog's log and
 * other programs' windows. The engine calls ReportUpdateStatus during an update, and the sequence
 * calls ReportUpdateSucceeded only once the update's result is 0. g_updateStatusMessage must be
 * registered before the first broadcast, since it is sent as the message number.
 */
#include "app/UpdateStatusBroadcast.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>

#include "app/PyreltDlg.h"

UINT g_updateStatusMessage = 0;
DeviceInfoValues g_deviceInfoValues;

namespace {
constexpr COLORREF kInProgressColour = RGB(255, 140, 30);
constexpr COLORREF kSuccessColour = RGB(40, 255, 120);
constexpr DWORD kFinishedPauseMs = 2000;
}  // namespace

void PrintOut(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    fflush(stdout);
}

void BroadcastUpdateStatus(UpdateStatusCode code, LPARAM lParam)
{
    // The call also writes to this mask, so it needs a variable of its own.
    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, g_updateStatusMessage, static_cast<WPARAM>(code), lParam);
}

int ReportUpdateStatus(CfuHandle endpoint, const UpdateProgress* progress)
{
    if (!progress)
        return 0;
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Ends in a carriage return alone, so that the next progress line overwrites this one.
    PrintOut("%02d:%02d:%02d.%03d    HANDLE %d: percentage: %d, status: %d. \r", now.wHour, now.wMinute, now.wSecond,
             now.wMilliseconds, static_cast<int>(endpoint), progress->percent, static_cast<int>(progress->status));

    wchar_t debugText[64];
    swprintf(debugText, 64, L"progress:%d status:%d", progress->percent, static_cast<int>(progress->status));
    OutputDebugStringW(debugText);

    // 10 logs the in-progress text and broadcasts, 55 only broadcasts, 100 does neither.
    if (progress->percent == 10) {
        if (g_pyreltDlg)
            g_pyreltDlg->AppendLog(g_pyreltDlg->InProgressText(), kInProgressColour);
        BroadcastUpdateStatus(UPDATE_STATUS_PROGRESS, 10);
    } else if (progress->percent != 100) {
        BroadcastUpdateStatus(UPDATE_STATUS_PROGRESS, progress->percent);
    }
    // A payload at 100 % is not yet a successful update: the run may still end in failure (an offer the
    // device did not support, images left undone). ReportUpdateSucceeded follows the update's own result.
    return 0;
}

void ReportUpdateSucceeded()
{
    Sleep(kFinishedPauseMs);
    if (g_pyreltDlg)
        g_pyreltDlg->AppendLog(g_pyreltDlg->SuccessText(), kSuccessColour);
    BroadcastUpdateStatus(UPDATE_STATUS_FINISHED, 0);
}
