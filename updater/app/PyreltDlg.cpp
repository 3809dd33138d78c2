/*
 * Runs the main window: it prepares the firmware files and device description, shows the log, and
 * starts the update on a worker thread. Initialisation fills the controls first and then decides
 * from the hide-window box whether to go hidden and start without a click. Both ways of starting
 * meet in OnBnClickedStart, where m_updateRunning admits one run at a time. The worker clears that
 * flag at its end, after closing the main window if the run was hidden.
 */
#include "app/PyreltDlg.h"

#include "app/UpdateStatusBroadcast.h"
#include "engine/CfuEngine.h"
#include "res/resource.h"
#include "support/Language.h"

// The dialog constructed last, or null once that one is destroyed.
CPyreltDlg* g_pyreltDlg = nullptr;

namespace {
constexpr COLORREF kReadyColour = RGB(0, 0, 0);
// A twip is a twentieth of a point, so 222 gives text of 11.1 points.
constexpr LONG kLogTextHeightTwips = 222;
constexpr DWORD kHiddenCloseDelayMs = 50;
}  // namespace

BEGIN_MESSAGE_MAP(CPyreltDlg, CDialogEx)
    ON_BN_CLICKED(IDC_START, &CPyreltDlg::OnBnClickedStart)
    ON_BN_CLICKED(IDC_ADMIN, &CPyreltDlg::OnBnClickedAdmin)
    ON_BN_CLICKED(IDC_CHOOSE_OFFER, &CPyreltDlg::OnBnClickedChooseOffer)
    ON_BN_CLICKED(IDC_CHOOSE_PAYLOAD, &CPyreltDlg::OnBnClickedChoosePayload)
    ON_BN_CLICKED(IDC_SET, &CPyreltDlg::OnBnClickedSet)
END_MESSAGE_MAP()

CPyreltDlg::CPyreltDlg(CWnd* parent) : CDialogEx(IDD_PYRELT_DIALOG, parent)
{
    g_pyreltDlg = this;
}

CPyreltDlg::~CPyreltDlg()
{
    // A dialog constructed later may have taken the pointer over; destroying this one must not
    // clear it.
    if (g_pyreltDlg == this)
        g_pyreltDlg = nullptr;
}

void CPyreltDlg::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Control(dx, IDC_LOG, m_log);
    DDX_Control(dx, IDC_VID, m_vendorIdBox);
    DDX_Control(dx, IDC_PID, m_productIdBox);
    DDX_Control(dx, IDC_USAGE_PAGE, m_usagePageBox);
    DDX_Control(dx, IDC_USAGE, m_usageBox);
    DDX_Control(dx, IDC_MI, m_reportCapsBox);
    DDX_Control(dx, IDC_HIDE_WINDOW, m_hideWindowCheck);
}

BOOL CPyreltDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();

    HICON icon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);

    CHARFORMAT2W format = {};
    format.dwMask = CFM_BOLD | CFM_SIZE;
    format.dwEffects = CFE_BOLD;
    format.yHeight = kLogTextHeightTwips;
    m_log.SetDefaultCharFormat(format);
    // Some rich-edit versions keep the empty text's own format for what is inserted later: give it the default too.
    m_log.SendMessage(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
    m_log.SetReadOnly(TRUE);

    // The order matters: extraction sets the path that LoadDeviceInfo reads, LoadDeviceInfo sets
    // the hide-window box tested below, and ApplyLanguage sets the ready text that a start logs.
    ExtractEmbeddedFiles();
    LoadDeviceInfo();
    ApplyLanguage(ReadInstallLanguage());

    if (IsHideWindowChecked()) {
        // Set before the window is moved or hidden, so that OnDialogMessage already strips the
        // show flag from position changes.
        m_hiddenMode = true;
        MoveWindow(0, 0, 0, 0);
        ShowWindow(SW_HIDE);
        // A tool window without the app-window style gets no taskbar button.
        ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
        OnBnClickedStart();
    }
    return TRUE;
}

bool CPyreltDlg::OnDialogMessage(UINT message, WPARAM, LPARAM lParam)
{
    // In hidden mode the dialog manager's own show step must not bring the window up.
    if (message == WM_WINDOWPOSCHANGING && m_hiddenMode) {
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        position->flags &= ~SWP_SHOWWINDOW;
    }
    return false;
}

bool CPyreltDlg::IsHideWindowChecked() const
{
    // The box has no window until the data exchange has bound it; until then it counts as
    // unchecked.
    return m_hideWindowCheck.m_hWnd && m_hideWindowCheck.GetCheck() == BST_CHECKED;
}

void CPyreltDlg::ApplyLanguage(LANGID languageId)
{
    bool chinese = IsChineseLanguage(languageId);
    const PyreltTexts& texts = TextsForLanguage(chinese);
    m_startCaption = texts.startCaption;
    m_adminCaption = texts.adminCaption;
    m_readyText = texts.ready;
    m_inProgressText = texts.inProgress;
    m_successText = texts.success;
    // Kept for the password dialog, which gets this number before it opens.
    m_language = chinese ? 1 : 0;
    SetDlgItemText(IDC_START, m_startCaption);
    SetDlgItemText(IDC_ADMIN, m_adminCaption);
}

void CPyreltDlg::AppendLog(const wchar_t* text, COLORREF colour)
{
    if (!m_log.m_hWnd)
        return;
    long end = m_log.GetTextLength();
    // An empty selection at the end of the text: the colour set on it applies to the inserted text
    // and leaves earlier lines as they were.
    m_log.SetSel(end, end);
    CHARFORMAT2W format = {};
    format.dwMask = CFM_COLOR;
    format.crTextColor = colour;
    m_log.SetSelectionCharFormat(format);
    m_log.ReplaceSel(text);
    // Scrolling by the total line count is always enough to reach the end, wherever the view
    // stood.
    m_log.LineScroll(m_log.GetLineCount());
}

void CPyreltDlg::OnBnClickedStart()
{
    // One sequence at a time: the engine's state is not made for two.
    bool expected = false;
    // Test and set in one atomic step: the first click turns false into true, and a click during
    // the run finds true and returns.
    if (!m_updateRunning.compare_exchange_strong(expected, true))
        return;
    AppendLog(m_readyText, kReadyColour);
    HANDLE worker = CreateThread(nullptr, 0, &CPyreltDlg::UpdateWorkerThread, this, 0, nullptr);
    if (!worker) {
        // No worker exists to clear the flag, so without this every later start would be refused.
        m_updateRunning = false;
        return;
    }
    // Gives up only the handle; the thread runs on.
    CloseHandle(worker);
}

DWORD WINAPI CPyreltDlg::UpdateWorkerThread(void* parameter)
{
    auto* dialog = static_cast<CPyreltDlg*>(parameter);
    // Nothing may unwind out of a thread procedure; an update that stops this way has failed.
    try {
        dialog->RunUpdateSequence();
    } catch (const std::exception& error) {
        dialog->ReportUnexpectedEnd(error.what());
    } catch (...) {
        dialog->ReportUnexpectedEnd("unknown exception");
    }
    // Also true when the box was ticked during a visible run, so that window closes at the end
    // too.
    if (dialog->m_hiddenMode || dialog->IsHideWindowChecked()) {
        Sleep(kHiddenCloseDelayMs);
        CWnd* mainWindow = AfxGetMainWnd();
        if (mainWindow && mainWindow->m_hWnd)
            mainWindow->SendMessage(WM_CLOSE);
    }
    // Cleared last: SendMessage returns only after the close message is handled, and a new start
    // is refused until then.
    dialog->m_updateRunning = false;
    return 0;
}

// Compares with the bytes loaded from the program's resources, not with the temporary files. If
// either resource failed to load, the answer is false and no comparison is made.
bool CPyreltDlg::LoadedImageMatchesResources() const
{
    return !m_offerResource.empty() && !m_payloadResource.empty() &&
           CfuImageEquals(0, m_offerResource, m_payloadResource);
}
