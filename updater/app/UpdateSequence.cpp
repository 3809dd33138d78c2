// The update sequence: find the device, load the carried firmware image, open the device, read its description,
// run the update and clean up; every outcome goes to standard output, the log and the status broadcast.
#include <cstdio>
#include <string>
#include <vector>

#include "app/PyreltDlg.h"
#include "app/UpdateStatusBroadcast.h"
#include "engine/CfuEngine.h"
#include "engine/CfuReports.h"

namespace {

constexpr COLORREF kErrorColour = RGB(255, 0, 0);
constexpr DWORD kEndedPauseMs = 10000;
// CfuGetDeviceDescription is given no buffer size, so this must cover whatever it writes, and at
// least the header plus the 20 bytes PrintDescription reads.
constexpr size_t kDescriptionBufferSize = 1015;

// A failure: standard output and the log in red.
void ReportFailure(CPyreltDlg& dialog, const char* stdoutFormat, const wchar_t* logFormat, int code)
{
    PrintOut(stdoutFormat, code);
    CString text;
    text.Format(logFormat, code);
    dialog.AppendLog(text, kErrorColour);
}

// A failed update step is broadcast as well; a failed clean-up is not.
void ReportStepFailure(CPyreltDlg& dialog, const char* stdoutFormat, const wchar_t* logFormat, int code)
{
    BroadcastUpdateStatus(UPDATE_STATUS_STEP_FAILED, 0);
    ReportFailure(dialog, stdoutFormat, logFormat, code);
}

// A line of its own on standard output, and in the log in red.
void ReportLine(CPyreltDlg& dialog, const std::string& text)
{
    PrintOut("\n%s\n", text.c_str());
    CString line;
    // Each byte becomes one wide character, which keeps plain ASCII text unchanged.
    line.Format(L"%ls\n", std::wstring(text.begin(), text.end()).c_str());
    dialog.AppendLog(line, kErrorColour);
}

// Why the device refused the image, when it rejected an offer.
void ReportOfferRejection(CPyreltDlg& dialog, CfuHandle handle)
{
    int reason = 0;
    // An update can fail without a rejected offer; then there is no reason to add and nothing is
    // printed.
    if (CfuGetOfferRejectReason(handle, &reason) != 0)
        return;
    char text[160];
    snprintf(text, sizeof text, "Offer rejected, reason 0x%02X (%s).", reason,
             cfu::offer_response::RejectReasonText(reason));
    ReportLine(dialog, text);
}

CfuDeviceConfig SequenceConfig()
{
    // Starts from the engine's defaults and replaces only what the device-information file
    // supplies, plus the switch that makes CDownloadProcedure look up report ids and lengths on
    // the device.
    CfuDeviceConfig config = GetDefaultCfuConfig();
    config.vendorId = g_deviceInfoValues.vendorId;
    config.productId = g_deviceInfoValues.productId;
    config.usagePage = g_deviceInfoValues.usagePage;
    config.usage = g_deviceInfoValues.usage;
    config.resolveReports = 1;
    config.reportCapsCheck = g_deviceInfoValues.reportCapsCheck;
    return config;
}

void PrintDescription(const std::vector<uint8_t>& description)
{
    // The first entry follows the header: four 32-bit version words, then the packed info word at
    // offset 16. The last two version words are printed in swapped order, so words 1, 2, 3, 4
    // appear as 1.2.4.3.
    const uint8_t* entry = description.data() + kDescriptionHeaderSize;
    uint32_t a = cfu::ReadLe32(entry + 0);
    uint32_t b = cfu::ReadLe32(entry + 4);
    uint32_t d = cfu::ReadLe32(entry + 8);
    uint32_t c = cfu::ReadLe32(entry + 12);
    uint32_t info = cfu::ReadLe32(entry + 16);
    PrintOut("\n#################### Device Description ####################\n   Component ID: %d\n   Current Bank: %d\n"
             "   Bud Role: %d\n   FwVersion: %d.%d.%d.%d\n",
             static_cast<int>(cfu::version::InfoComponentId(info)), static_cast<int>(cfu::version::InfoBank(info)),
             static_cast<int>(cfu::version::InfoBudRole(info)), static_cast<int>(a), static_cast<int>(b),
             static_cast<int>(c), static_cast<int>(d));
}

}  // namespace

void CPyreltDlg::ReportUnexpectedEnd(const char* what)
{
    BroadcastUpdateStatus(UPDATE_STATUS_STEP_FAILED, 0);
    PrintOut("Update stopped: %s.", what);
    const std::string reason = what != nullptr ? what : "";
    const std::wstring wideReason(reason.begin(), reason.end());
    CString text;
    text.Format(L"Update stopped: %ls.\n", wideReason.c_str());
    AppendLog(text, kErrorColour);
}

// Runs in two stages. Up to CfuStopAddImage a failure is reported and returns at once; from the
// open on, failures fall through to the shared clean-up, because a handle may exist by then. It
// blocks for seconds at its end, so it must stay off the dialog's thread.
void CPyreltDlg::RunUpdateSequence()
{
    PrintOut("\n================================= Test %d =================================\n", 1);

    const CfuDeviceConfig config = SequenceConfig();
    CfuSetSearchConfig(config);
    CfuInitialize(1);

    int pathLength = CfuGetDeviceEndpointPathLength();
    if (pathLength < 1) {
        BroadcastUpdateStatus(UPDATE_STATUS_NO_DEVICE, 0);
        PrintOut("Find no device.");
        AppendLog(L"Find no device\n", kErrorColour);
        return;
    }
    // One character more than asked for, zero-filled, so that the text is terminated even if all
    // pathLength characters are written.
    std::vector<wchar_t> paths(static_cast<size_t>(pathLength) + 1, L'\0');
    CfuGetDeviceEndpointPaths(paths.data(), pathLength);
    const std::wstring devicePath(paths.data());   // only the first matching interface is used

    // Must come before the open: an endpoint copies the configuration in force when it is created.
    CfuSetDeviceConfig(config);
    CfuSetOfferFlags(1);

    int result = CfuStartAddImage();
    if (result != 0) {
        ReportStepFailure(*this, "Start add CFU image fail, rst %d.", L"Start add CFU image fail, rst %d.\n", result);
        return;
    }
    result = CfuAddImage(m_offerPath, m_payloadPath);
    // A refused payload gets a line with its cause here; the result number is reported further
    // down, together with the mismatch case 10.
    if (const char* problem = CfuAddImagePayloadProblem())
        ReportLine(*this, std::string("Payload refused: ") + problem + ".");
    // The temporary files can be replaced after they were written; what was loaded from them must be the firmware
    // this copy carries.
    if (result == 0 && !LoadedImageMatchesResources())
        result = 10;
    if (result != 0) {
        // Leaves the list closed, so that the next Start can build it again.
        CfuStopAddImage();
        ReportStepFailure(*this, "Add CFU bank0 image fail, rst %d.", L"Add CFU bank0 image fail, rst %d.\n", result);
        return;
    }
    result = CfuStopAddImage();
    if (result != 0) {
        ReportStepFailure(*this, "Stop add CFU image fail, rst %d.", L"Stop add CFU image fail, rst %d.\n", result);
        return;
    }

    std::vector<uint8_t> description(kDescriptionBufferSize, 0);
    CfuHandle handle = kInvalidCfuHandle;
    // CDownloadProcedure::Open can fail and still hand back an opened handle, when the device
    // opened but its reports did not resolve, so a failed open does not skip the clean-up.
    result = CfuOpenDeviceEndpoint(devicePath.c_str(), &handle);
    if (result != 0) {
        ReportStepFailure(*this, "Open device endpoint fail, rst %d.", L"Open device endpoint fail, rst %d.", result);
    } else if ((result = CfuGetDeviceDescription(handle, description.data())) != 0) {
        ReportStepFailure(*this, "Get device description fail, rst %d.", L"Get device description fail, rst %d.\n",
                          result);
    } else {
        PrintDescription(description);
        // Registered before CfuUpdate so that no progress is missed; an endpoint that already has
        // a callback refuses another.
        result = CfuRegisterUpdateStatusCallback(handle, &ReportUpdateStatus);
        if (result != 0) {
            ReportStepFailure(*this, "Register update status callback fail, rst %d.",
                              L"Register update status callback fail, rst %d.\n", result);
        } else {
            PrintOut("\n######################## Download ########################\n");
            result = CfuUpdate(handle);
            if (result == 0) {
                ReportUpdateSucceeded();
            } else {
                ReportStepFailure(*this, "Update fail, rst %d.", L"Update fail, rst %d.\n", result);
                // Asked while the handle is still open, since the clean-up below closes it.
                ReportOfferRejection(*this, handle);
            }
        }
    }

    // Reached after success and after each failure from the open on. The callback is removed
    // before its handle is closed, and a failure here is reported but does not stop the remaining
    // steps.
    result = CfuUnregisterUpdateStatusCallback(handle);
    if (result != 0) {
        ReportFailure(*this, "Unregister update status callback fail, rst %d.",
                      L"Unregister update status callback fail, rst %d.\n", result);
    }
    result = CfuCloseDeviceEndpoint(handle);
    if (result != 0)
        ReportFailure(*this, "Close device endpoint fail, rst %d.", L"Close device endpoint fail, rst %d.\n", result);
    CfuUninitialize();

    // Follows success and failure alike. After a success the finished status was posted before
    // this pause, so the ended status goes out at least 10 s after it.
    Sleep(kEndedPauseMs);
    BroadcastUpdateStatus(UPDATE_STATUS_ENDED, 0);
}
