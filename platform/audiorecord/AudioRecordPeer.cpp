// The audio-capture peer (options: PeerOptions.h). Its window has the helper's class and title, so Kestro
// takes its frames and sends it commands; every command and colour record it receives is appended to the
// log as one line: "command <code> <value>" or "colour <red> <green> <blue> <1 when the rest is zero>".
#include "platform/audiorecord/PeerOptions.h"
#include "sharedmessages/SharedMessageNames.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The record is three 32-bit levels, 12 bytes, and 28 further bytes that LogColourRecord only
// tests for zero.
constexpr size_t kColourRecordSize = 40;
// These two values travel in COPYDATASTRUCT::dwData and tell the record kinds apart: frames go out
// with 1, colour records come in with 10.
constexpr ULONG_PTR kSpectrumRecord = 1;
constexpr ULONG_PTR kColourRecord = 10;
constexpr DWORD kFindTargetMs = 10000;
constexpr UINT kSendTimeoutMs = 2000;

// Zero until wmain registers the message, and zero again if registration fails, so PeerWindowProc
// must rule zero out before comparing.
UINT g_controlMessage = 0;
HANDLE g_log = INVALID_HANDLE_VALUE;

// Does nothing when there is no log, so callers needn't check whether --log was given or the file
// could be opened.
void Log(const std::string& line)
{
    if (g_log == INVALID_HANDLE_VALUE) return;
    const std::string text = line + "\n";
    DWORD written = 0;
    ::WriteFile(g_log, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void LogColourRecord(const COPYDATASTRUCT& data)
{
    // The size is checked before any byte is read. A record of another size is logged by its
    // length alone, for example "colour record of 12 bytes".
    if (data.cbData != kColourRecordSize || data.lpData == nullptr) {
        Log("colour record of " + std::to_string(data.cbData) + " bytes");
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data.lpData);
    int32_t levels[3];
    // Copied rather than read through a cast pointer, since nothing guarantees that the sender's
    // bytes are aligned for int32_t.
    std::memcpy(levels, bytes, sizeof(levels));
    bool restZero = true;
    for (size_t i = sizeof(levels); i < kColourRecordSize; ++i) restZero = restZero && bytes[i] == 0;
    Log("colour " + std::to_string(levels[0]) + " " + std::to_string(levels[1]) + " " + std::to_string(levels[2]) +
        " " + (restZero ? "1" : "0"));
}

LRESULT CALLBACK PeerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without the second test an unregistered message id of 0 would match WM_NULL, and each of
    // those would be logged as a command.
    if (message == g_controlMessage && g_controlMessage != 0) {
        Log("command " + std::to_string(wParam) + " " + std::to_string(lParam));
        // Code 5 only queues the quit. PumpFor finds it as WM_QUIT and returns false, which is how
        // the loops in wmain and FindTarget learn of it.
        if (wParam == 5) ::PostQuitMessage(0);
        return 0;
    }
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // The copied data is valid only while this message is being handled, so the record is
        // logged here and no pointer to it is kept.
        if (data != nullptr && data->dwData == kColourRecord) LogColourRecord(*data);
        return TRUE;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The window is created without WS_VISIBLE, so it stays hidden and serves only to be found and to
// receive messages. Returns null when either the class or the window can't be created.
HWND CreatePeerWindow()
{
    WNDCLASSW type = {};
    type.lpfnWndProc = PeerWindowProc;
    type.hInstance = ::GetModuleHandleW(nullptr);
    type.lpszClassName = L"IvraAudioRecord";
    if (!::RegisterClassW(&type)) return nullptr;
    return ::CreateWindowW(L"IvraAudioRecord", L"IvraAUDIORECORD", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                           type.hInstance, nullptr);
}

// Handles messages for ms milliseconds; false once the peer was told to quit.
bool PumpFor(DWORD ms)
{
    const ULONGLONG deadline = ::GetTickCount64() + ms;
    for (;;) {
        MSG msg;
        // The queue is emptied before the time is checked, so even PumpFor(0) handles what is
        // already waiting.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return false;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        const ULONGLONG now = ::GetTickCount64();
        // This test must come before the subtraction below, which is unsigned and would wrap once
        // the deadline has passed. With ms 20 and 5 ms gone, the wait is at most 15 ms.
        if (now >= deadline) return true;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    }
}

HWND FindTarget(const PeerOptions& options)
{
    if (options.target != 0) return reinterpret_cast<HWND>(options.target);
    const ULONGLONG deadline = ::GetTickCount64() + kFindTargetMs;
    for (;;) {
        if (HWND window = ::FindWindowW(L"MainWnd", nullptr)) return window;
        // Pumping between tries, instead of sleeping, keeps the peer answering messages while it
        // searches. Null therefore means either that the time ran out or that the quit command
        // came.
        if (::GetTickCount64() > deadline || !PumpFor(100)) return nullptr;
    }
}

// Blocks until the target has handled the frame or the timeout ends, so the vector's memory can be
// passed without a copy. True means the target answered; what it answered is ignored. 500 values
// make a block of 2000 bytes.
bool SendFrame(HWND target, HWND self, const std::vector<int32_t>& values)
{
    COPYDATASTRUCT data = {kSpectrumRecord, static_cast<DWORD>(values.size() * sizeof(int32_t)),
                           const_cast<int32_t*>(values.data())};
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(self), reinterpret_cast<LPARAM>(&data),
                                 SMTO_ABORTIFHUNG, kSendTimeoutMs, &result) != 0;
}

}  // namespace

// Exit codes: 2 for bad options, 3 when the window can't be created, 4 when no target is found,
// otherwise 0.
int wmain(int argc, wchar_t** argv)
{
    PeerOptions options;
    std::wstring error;
    if (!ParsePeerOptions(argc, argv, options, error)) {
        std::fwprintf(stderr, L"IvraAudioRecord: %ls\n", error.c_str());
        return 2;
    }
    // Append access with OPEN_ALWAYS keeps the lines of earlier runs, and the share flags let
    // another process read the log while the peer runs.
    if (!options.logPath.empty())
        g_log = ::CreateFileW(options.logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Registered before the window exists, so the window procedure knows the id from its first
    // message on.
    g_controlMessage = ::RegisterWindowMessageW(MessageNames::kAudioRecordControl);
    HWND self = CreatePeerWindow();
    if (self == nullptr) return 3;
    Log("ready");

    int sent = 0;
    if (options.loudFrames + options.quietFrames > 0) {
        HWND target = FindTarget(options);
        if (target == nullptr) {
            Log("no window to send to");
            return 4;
        }
        // Starts as zeros, which is what quiet frames send when there are no loud ones. With 3
        // loud frames at level 2000 the values go 2000, 0, 2000, and the quiet frames then hold
        // 2000.
        std::vector<int32_t> frame(static_cast<size_t>(options.values), 0);
        for (int n = 0; n < options.loudFrames + options.quietFrames; ++n) {
            // Loud frames swing every value between 0 and the level; quiet ones repeat the last frame.
            if (n < options.loudFrames) frame.assign(frame.size(), n % 2 == 0 ? options.level : 0);
            if (SendFrame(target, self, frame)) ++sent;
            if (!PumpFor(options.intervalMs)) break;
        }
    }
    Log("sent " + std::to_string(sent));
    PumpFor(options.lingerMs);
    Log("end");
    ::DestroyWindow(self);
    if (g_log != INVALID_HANDLE_VALUE) ::CloseHandle(g_log);
    return 0;
}
