/*
 * Turns failure reports into message boxes shown one after another. A report method builds a
 * notice and puts it in m_notices; the first one in an empty queue posts kShowAlert to a
 * message-only window, and Proc then calls ShowPending from the message loop. A notice stays at
 * the front while its box is open, and removing it posts the request for the next. The pending
 * marks keep repeats out until the box is answered, while m_devicesTold keeps its names as long as
 * the object lives.
 */
#include "panels/ProfileSaveAlert.h"

#include "panels/MsgWnd.h"
#include "panels/PlaceholderText.h"

#include "duilib/UIlib.h"

#include <algorithm>

namespace {

const wchar_t kWindowClass[] = L"KestroProfileSaveAlert";
constexpr UINT kShowAlert = WM_APP + 1;
constexpr UINT_PTR kRetryTimer = 1;
constexpr UINT kRetryMs = 500;

}  // namespace

CProfileSaveAlert::CProfileSaveAlert(HWND owner, std::function<int()> dpi) : m_owner(owner), m_dpi(std::move(dpi))
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &CProfileSaveAlert::Proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);  // a second alert finds the class registered already
    m_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance,
                               nullptr);
    // The pointer is stored only after creation, so messages sent while the window is being
    // created reach Proc without an object and take the default course.
    if (m_window != nullptr)
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CProfileSaveAlert::~CProfileSaveAlert()
{
    if (m_window != nullptr) {
        // Cleared before the window goes, so a message that reaches Proc during destruction finds
        // no object to call.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

std::wstring CProfileSaveAlert::MessageFor(const std::wstring& path)
{
    return L"The profile cannot be saved. Changes are not stored until this file can be written again:\n" + path;
}

std::wstring CProfileSaveAlert::UserFileMessageFor(const std::wstring& path)
{
    return L"Your change could not be saved. This file could not be read or written and was left as it is:\n" +
           path;
}

std::wstring CProfileSaveAlert::KeptAsideMessageFor(const std::wstring& path, const std::wstring& keptAs)
{
    return L"This file could not be read and starts afresh:\n" + path + L"\nIts old content was kept as:\n" + keptAs;
}

std::wstring CProfileSaveAlert::DeviceInfoMessageFor(const std::wstring& device)
{
    return L"The information of the device " + device +
           L" could not be read: its DPI and key settings cannot be changed. Reconnect the device to try again.";
}

// The text is looked up when the notice is made, so a box still waiting during a language change
// keeps the earlier language.
std::wstring CProfileSaveAlert::LanguageTextWith(const wchar_t* textKey, const std::wstring& filling)
{
    return FillPlaceholder(DuiLib::CResourceManager::GetInstance()->GetText(textKey), filling);
}

void CProfileSaveAlert::UserFileNotWritten(const std::wstring& path)
{
    QueueOnce({LanguageTextWith(L"profile_file_not_written_text", path), false});
}

void CProfileSaveAlert::UserFileNotUsable(const std::wstring& path)
{
    QueueOnce({LanguageTextWith(L"user_file_not_usable_text", path), false});
}

void CProfileSaveAlert::MacroUploadHeldByKey(const std::wstring& keyName)
{
    QueueOnce({LanguageTextWith(L"held_key_macro_upload_refused_text", keyName), false});
}

void CProfileSaveAlert::QueueOnce(Notice notice)
{
    // A box that says the same is waiting or on screen already.
    const bool waiting = std::any_of(m_notices.begin(), m_notices.end(),
                                     [&](const Notice& queued) { return queued.text == notice.text; });
    if (!waiting) Queue(std::move(notice));
}

void CProfileSaveAlert::DeviceInfoUnreadable(const std::wstring& device)
{
    // insert gives false for a name already in the set, and nothing removes names again.
    if (!m_devicesTold.insert(device).second)
        return;
    Queue({DeviceInfoMessageFor(device), false, std::wstring()});
}

void CProfileSaveAlert::ProfileCannotBeSaved(const std::wstring& path)
{
    if (m_savePending)
        return;
    // One mark covers all profiles: a second profile that fails while the box waits or is open
    // adds none, whatever its path.
    m_savePending = true;
    Queue({MessageFor(path), true, std::wstring()});
}

void CProfileSaveAlert::DamagedFileKeptAside(const std::wstring& path, const std::wstring& keptAs)
{
    Queue({KeptAsideMessageFor(path, keptAs), false, std::wstring()});
}

void CProfileSaveAlert::UserFileCannotBeSaved(const std::wstring& path)
{
    if (!m_userFilesPending.insert(path).second)
        return;
    Queue({UserFileMessageFor(path), false, path});
}

void CProfileSaveAlert::Queue(Notice notice)
{
    if (m_window == nullptr)
        return;
    // Only the step from no notice to one posts a request. With A open and B added the size is 2,
    // so nothing is posted here; ShowPending posts for B once A is removed.
    m_notices.push_back(std::move(notice));
    if (m_notices.size() == 1)
        PostMessageW(m_window, kShowAlert, 0, 0);
}

void CProfileSaveAlert::ShowPending()
{
    if (m_notices.empty())
        return;
    // Read but not yet removed: a report arriving while the box is open must find the queue
    // filled, or it would post a request of its own.
    const Notice notice = m_notices.front();
    const int dpi = m_dpi ? m_dpi() : 96;
    ShowMsgWnd(IsWindow(m_owner) ? m_owner : nullptr, nullptr, notice.text.c_str(), dpi, 0, MSGWND_CONFIRM);
    // The marks are lifted only after the answer, so a later failure is told again.
    if (notice.saveFailure)
        m_savePending = false;
    if (!notice.userFile.empty())
        m_userFilesPending.erase(notice.userFile);
    m_notices.pop_front();
    if (!m_notices.empty())
        PostMessageW(m_window, kShowAlert, 0, 0);
}

LRESULT CALLBACK CProfileSaveAlert::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kShowAlert) {
        // Opening a box closes the one that is open; a question the user is answering is not taken away,
        // the alert waits for it instead.
        if (GetMsgWndHandle() != nullptr) {
            SetTimer(hwnd, kRetryTimer, kRetryMs, nullptr);
            return 0;
        }
        if (auto* alert = reinterpret_cast<CProfileSaveAlert*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            alert->ShowPending();
        return 0;
    }
    if (message == WM_TIMER && wParam == kRetryTimer) {
        // A window timer repeats until it is killed. This makes it one try; if a box is still
        // open, kShowAlert starts the timer anew.
        KillTimer(hwnd, kRetryTimer);
        PostMessageW(hwnd, kShowAlert, 0, 0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
