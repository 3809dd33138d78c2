// Whole-program test: a hidden updater copy, as Kestro starts it, updates the simulated CFU device served by
// simhid.exe, while a listener window records the status codes the updater broadcasts.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "UpdaterTestFiles.h"
#include "sharedmessages/SharedMessageNames.h"
#include "sharedmessages/UpdateStatus.h"

namespace {

constexpr DWORD kUpdateTimeoutMs = 240000;

// Wine sees the Linux root as drive Z:.
std::wstring WinePath(const std::string& linuxPath)
{
    std::wstring path = L"Z:";
    for (char ch : linuxPath)
        path += ch == '/' ? L'\\' : static_cast<wchar_t>(ch);
    return path;
}

std::wstring Environment(const wchar_t* name)
{
    wchar_t value[1024];
    DWORD length = GetEnvironmentVariableW(name, value, 1024);
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

// A process started by the test, ended by the test when it is still running at the end.
class ChildProcess {
public:
    ~ChildProcess()
    {
        if (m_info.hProcess) {
            if (WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(m_info.hProcess, 1);
            CloseHandle(m_info.hProcess);
            CloseHandle(m_info.hThread);
        }
        if (m_output)
            CloseHandle(m_output);
    }

    bool Start(std::wstring commandLine, bool captureOutput = false)
    {
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        HANDLE writeEnd = nullptr;
        if (captureOutput) {
            SECURITY_ATTRIBUTES inherit = { sizeof(inherit), nullptr, TRUE };
            if (!CreatePipe(&m_output, &writeEnd, &inherit, 0))
                return false;
            SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdOutput = writeEnd;
            startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
            startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        }
        BOOL started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, captureOutput, 0, nullptr, nullptr,
                                      &startup, &m_info);
        if (writeEnd)
            CloseHandle(writeEnd);
        return started != FALSE;
    }

    // Everything the process writes to standard output until it ends.
    std::string ReadAllOutput()
    {
        std::string text;
        char buffer[65536];
        DWORD read = 0;
        while (ReadFile(m_output, buffer, sizeof(buffer), &read, nullptr) && read > 0)
            text.append(buffer, read);
        return text;
    }

    HANDLE Handle() const { return m_info.hProcess; }
    DWORD ExitCode(DWORD waitMs) const
    {
        if (WaitForSingleObject(m_info.hProcess, waitMs) != WAIT_OBJECT_0)
            return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_info.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION m_info = {};
    HANDLE m_output = nullptr;
};

// A top-level window that records every UWM_UPDATE_STATUS it receives.
class StatusListener {
public:
    StatusListener()
    {
        m_message = RegisterWindowMessageW(MessageNames::kUpdateStatus);
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &StatusListener::WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"PyreltStatusListener";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, windowClass.lpszClassName, L"listener", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                   nullptr, windowClass.hInstance, this);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~StatusListener() { DestroyWindow(m_window); }

    // Pumps messages until the process ends (and a little longer for the last posted messages), watching for a
    // visible window of that process meanwhile.
    bool PumpUntilExit(HANDLE process, DWORD timeoutMs)
    {
        const DWORD start = GetTickCount();
        const DWORD processId = GetProcessId(process);
        bool ended = false;
        while (GetTickCount() - start < timeoutMs) {
            DWORD result = MsgWaitForMultipleObjects(1, &process, FALSE, 100, QS_ALLINPUT);
            Pump();
            m_sawVisibleWindow = m_sawVisibleWindow || HasVisibleWindow(processId);
            if (result == WAIT_OBJECT_0) {
                ended = true;
                break;
            }
        }
        const DWORD settle = GetTickCount();
        while (GetTickCount() - settle < 500) {
            Pump();
            Sleep(20);
        }
        return ended;
    }

    const std::vector<std::pair<WPARAM, LPARAM>>& Codes() const { return m_codes; }
    bool SawVisibleWindow() const { return m_sawVisibleWindow; }
    HWND Window() const { return m_window; }

private:
    static bool HasVisibleWindow(DWORD processId)
    {
        struct Search {
            DWORD processId;
            bool found;
        } search = { processId, false };
        EnumWindows(
            [](HWND window, LPARAM parameter) -> BOOL {
                auto* s = reinterpret_cast<Search*>(parameter);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == s->processId && IsWindowVisible(window))
                    s->found = true;
                return !s->found;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<StatusListener*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && message == self->m_message) {
            self->m_codes.emplace_back(wParam, lParam);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    UINT m_message = 0;
    HWND m_window = nullptr;
    std::vector<std::pair<WPARAM, LPARAM>> m_codes;
    bool m_sawVisibleWindow = false;
};

// How many of the codes are this status code.
long CountOf(const std::vector<std::pair<WPARAM, LPARAM>>& codes, WPARAM code)
{
    return static_cast<long>(std::count_if(codes.begin(), codes.end(),
                                           [code](const std::pair<WPARAM, LPARAM>& c) { return c.first == code; }));
}

std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

class PyreltProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_simhid = WinePath(SIMHID_EXE);
        static int run = 0;
        wchar_t name[64];
        swprintf(name, 64, L"pyrelt-e2e-%lu-%d", GetCurrentProcessId(), ++run);
        m_pipe = name;
    }

    // Starts simhid without devices on the test's pipe and waits until it answers.
    void StartSimulator(ChildProcess& simulator)
    {
        ASSERT_TRUE(simulator.Start(L"\"" + m_simhid + L"\" --empty --pipe " + m_pipe));
        // The pipe appears only once simhid is up (a wait for a pipe that does not exist yet fails at once):
        // ask until it answers; a slow start on a loaded machine is not a failure.
        const ULONGLONG deadline = GetTickCount64() + 20000;
        while (Control(L"devices").rfind("ok", 0) != 0) {
            ASSERT_LT(GetTickCount64(), deadline) << "simhid did not answer on its pipe";
            Sleep(100);
        }
    }

    // One control command to the running simulator; returns its answer line.
    std::string Control(const std::wstring& command)
    {
        ChildProcess control;
        if (!control.Start(L"\"" + m_simhid + L"\" ctl --pipe " + m_pipe + L" " + command, true))
            return "error cannot start simhid";
        std::string output = control.ReadAllOutput();
        control.ExitCode(10000);
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
            output.pop_back();
        return output;
    }

    std::wstring m_simhid;
    std::wstring m_pipe;
};

TEST_F(PyreltProgramTest, HiddenCopyUpdatesTheSimulatedDeviceAndBroadcastsItsProgress)
{
    const std::wstring programFolder = Environment(L"KESTRO_DIST_DIR");
    ASSERT_FALSE(programFolder.empty());

    // The simulator: one CFU device answering as the models 7 and 8 over the cable.
    ChildProcess simulator;
    ASSERT_NO_FATAL_FAILURE(StartSimulator(simulator));
    ASSERT_EQ(Control(L"add cfu updater vid=38EE pid=0010 component=0F bank=2 fw=10003001").rfind("ok", 0), 0u);

    StatusListener listener;
    ASSERT_NE(listener.Window(), nullptr);

    SetEnvironmentVariableW(L"KESTRO_SIM_BUS", m_pipe.c_str());
    ChildProcess updater;
    const std::wstring copy = programFolder + L"\\DefaultData\\T4416-T4406-3395.exe";
    ASSERT_TRUE(updater.Start(L"\"" + copy + L"\""));
    SetEnvironmentVariableW(L"KESTRO_SIM_BUS", nullptr);

    ASSERT_TRUE(listener.PumpUntilExit(updater.Handle(), kUpdateTimeoutMs)) << "the hidden updater did not end";
    EXPECT_EQ(updater.ExitCode(0), 0u);
    EXPECT_FALSE(listener.SawVisibleWindow()) << "the hidden updater showed a window";

    // Progress 0 (the accepted offer) to 99, finished, then ended, and no failure. The broadcast reaches every
    // window, so codes of other updaters running meanwhile may be mixed in; ours must come in this order.
    std::vector<std::pair<WPARAM, LPARAM>> expected;
    for (int percent = 0; percent <= 99; ++percent)
        expected.emplace_back(UPDATE_STATUS_PROGRESS, percent);
    expected.emplace_back(UPDATE_STATUS_FINISHED, 0);
    expected.emplace_back(UPDATE_STATUS_ENDED, 0);
    const auto& codes = listener.Codes();
    size_t matched = 0;
    for (const auto& code : codes) {
        if (matched < expected.size() && code == expected[matched])
            ++matched;
    }
    EXPECT_EQ(matched, expected.size()) << "codes received: " << codes.size();
    EXPECT_EQ(std::count_if(codes.begin(), codes.end(),
                            [](const std::pair<WPARAM, LPARAM>& code) { return code.first == UPDATE_STATUS_STEP_FAILED; }),
              0);

    // The device took the new version into its bank ...
    std::string state = Control(L"cfu updater state");
    EXPECT_NE(state.find("completed=1"), std::string::npos) << state;
    EXPECT_NE(state.find("offers=1 "), std::string::npos) << state;
    EXPECT_EQ(Control(L"cfu updater reset"), "ok");
    state = Control(L"cfu updater state");
    EXPECT_NE(state.find("fw=10009001"), std::string::npos) << state;

    // ... and every payload record reached it unchanged.
    const std::vector<uint8_t> payload = ReadFileBytes(WinePath(PYRELT_FIRMWARE_DIR "/pyrelt_3395/ImgPacketFile.payload.bin"));
    ASSERT_EQ(payload.size(), 3705u * 57u);
    std::map<uint32_t, std::vector<uint8_t>> received;
    std::istringstream trace(Control(L"trace"));
    std::string line;
    while (std::getline(trace, line)) {
        std::istringstream fields(line);
        std::string sequence, time, device, interfaceIndex, event, error, hex;
        fields >> sequence >> time >> device >> interfaceIndex >> event >> error >> hex;
        if (device != "updater" || event != "set-output" || error != "0" || hex.rfind("20", 0) != 0)
            continue;
        std::vector<uint8_t> packet = FromHex(hex);
        if (packet.size() < 61)
            continue;
        uint32_t address = packet[5] | (packet[6] << 8) | (packet[7] << 16) | (static_cast<uint32_t>(packet[8]) << 24);
        received[address].assign(packet.begin() + 2, packet.begin() + 3);   // length byte
        received[address].insert(received[address].end(), packet.begin() + 9, packet.begin() + 61);
    }
    ASSERT_EQ(received.size(), 3705u);
    size_t mismatches = 0;
    for (size_t record = 0; record < 3705; ++record) {
        const uint8_t* bytes = &payload[record * 57];
        uint32_t address = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
        auto found = received.find(address);
        if (found == received.end() || found->second != std::vector<uint8_t>(bytes + 4, bytes + 57))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u);

    Control(L"quit");
    simulator.ExitCode(5000);
}

// Updates that end without success: an offer the device does not support and an offer the device rejects (no
// payload follows either). Neither is reported finished; both report the failed step.
TEST_F(PyreltProgramTest, HiddenCopyReportsAnUpdateThatDidNotSucceedAsFailed)
{
    const std::wstring programFolder = Environment(L"KESTRO_DIST_DIR");
    ASSERT_FALSE(programFolder.empty());
    for (const wchar_t* answer : {L"unsupported", L"reject"}) {
        SCOPED_TRACE(std::string(answer, answer + wcslen(answer)));
        ChildProcess simulator;
        ASSERT_NO_FATAL_FAILURE(StartSimulator(simulator));
        ASSERT_EQ(Control(L"add cfu updater vid=38EE pid=0010 component=0F bank=2 fw=10003001").rfind("ok", 0), 0u);
        ASSERT_EQ(Control(std::wstring(L"cfu updater default-offer ") + answer).rfind("ok", 0), 0u);

        StatusListener listener;
        SetEnvironmentVariableW(L"KESTRO_SIM_BUS", m_pipe.c_str());
        ChildProcess updater;
        ASSERT_TRUE(updater.Start(L"\"" + programFolder + L"\\DefaultData\\T4416-T4406-3395.exe\""));
        SetEnvironmentVariableW(L"KESTRO_SIM_BUS", nullptr);

        ASSERT_TRUE(listener.PumpUntilExit(updater.Handle(), kUpdateTimeoutMs)) << "the hidden updater did not end";
        const auto& codes = listener.Codes();
        auto count = [&codes](WPARAM code) { return CountOf(codes, code); };
        EXPECT_EQ(count(UPDATE_STATUS_FINISHED), 0);
        EXPECT_EQ(count(UPDATE_STATUS_STEP_FAILED), 1);
        EXPECT_EQ(count(UPDATE_STATUS_ENDED), 1);
        const auto failed = std::find_if(codes.begin(), codes.end(), [](const std::pair<WPARAM, LPARAM>& c) {
            return c.first == UPDATE_STATUS_STEP_FAILED;
        });
        const auto ended = std::find_if(codes.begin(), codes.end(), [](const std::pair<WPARAM, LPARAM>& c) {
            return c.first == UPDATE_STATUS_ENDED;
        });
        EXPECT_LT(failed, ended);
        const std::string state = Control(L"cfu updater state");
        EXPECT_NE(state.find(" packets=0 "), std::string::npos) << state;
        EXPECT_NE(state.find(" nooffer=0 "), std::string::npos) << state;

        Control(L"quit");
        simulator.ExitCode(5000);
    }
}

// The line of the text that holds `part`, or an empty one.
std::string LineHolding(const std::string& text, const std::string& part)
{
    const size_t at = text.find(part);
    if (at == std::string::npos)
        return std::string();
    const size_t before = text.find_last_of("\r\n", at);
    const size_t begin = before == std::string::npos ? 0 : before + 1;
    const size_t end = text.find_first_of("\r\n", at);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// A copy whose payload ends in a short record, against a device whose last-block check fails once: the device
// ends the transfer (the block sent again gets "no offer"), so the update ends in the policy's failure result and
// is never reported finished. A refused offer's reason gets a line of its own.
TEST_F(PyreltProgramTest, LastBlockFailingItsCheckOnceEndsInTheFailureResult)
{
    struct Case {
        const char* name;
        const wchar_t* components;
        const wchar_t* script;
        const char* failure;
        const char* reason;
    };
    const Case cases[] = {
        { "single bank", L"0F:2:10003001", L"content 39 5", "Update fail, rst 24.", nullptr },
        { "plain", L"00:1:10003001 0F:1:10003001", L"content 39 5", "Update fail, rst 20.", nullptr },
        { "plain, rejected", L"00:1:10003001 0F:1:10003001", L"default-offer reject:04", "Update fail, rst 1.",
          "Offer rejected, reason 0x04 (bank not allowed)." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess simulator;
        ASSERT_NO_FATAL_FAILURE(StartSimulator(simulator));
        ASSERT_EQ(Control(L"add cfu updater vid=38EE pid=0077").rfind("ok", 0), 0u);
        ASSERT_EQ(Control(std::wstring(L"cfu updater components ") + c.components), "ok");
        ASSERT_EQ(Control(std::wstring(L"cfu updater ") + c.script), "ok");

        StatusListener listener;
        SetEnvironmentVariableW(L"KESTRO_SIM_BUS", m_pipe.c_str());
        ChildProcess updater;
        ASSERT_TRUE(updater.Start(L"\"" + WinePath(PYRELT_SHORT_LAST_EXE) + L"\"", true));
        SetEnvironmentVariableW(L"KESTRO_SIM_BUS", nullptr);
        ASSERT_TRUE(listener.PumpUntilExit(updater.Handle(), kUpdateTimeoutMs)) << "the hidden updater did not end";
        const std::string output = updater.ReadAllOutput();

        const auto& codes = listener.Codes();
        auto count = [&codes](WPARAM code) { return CountOf(codes, code); };
        EXPECT_EQ(count(UPDATE_STATUS_FINISHED), 0);
        EXPECT_EQ(count(UPDATE_STATUS_STEP_FAILED), 1);
        EXPECT_EQ(LineHolding(output, "Update fail"), c.failure) << output;
        if (c.reason) {
            EXPECT_EQ(LineHolding(output, "Offer rejected"), c.reason) << output;
        }
        const std::string state = Control(L"cfu updater state");
        EXPECT_NE(state.find("completed=0"), std::string::npos) << state;

        Control(L"quit");
        simulator.ExitCode(5000);
    }
}

TEST_F(PyreltProgramTest, HiddenCopyWithoutItsDeviceReportsNoDeviceAndEnds)
{
    const std::wstring programFolder = Environment(L"KESTRO_DIST_DIR");
    ASSERT_FALSE(programFolder.empty());
    ChildProcess simulator;
    ASSERT_NO_FATAL_FAILURE(StartSimulator(simulator));
    // A device of the other link: the receiver copy must not take it.
    ASSERT_EQ(Control(L"add cfu cable vid=38EE pid=0023").rfind("ok", 0), 0u);

    StatusListener listener;
    SetEnvironmentVariableW(L"KESTRO_SIM_BUS", m_pipe.c_str());
    ChildProcess updater;
    ASSERT_TRUE(updater.Start(L"\"" + programFolder + L"\\DefaultData\\T4416-T4406-3950-DONGLE.exe\""));
    SetEnvironmentVariableW(L"KESTRO_SIM_BUS", nullptr);

    ASSERT_TRUE(listener.PumpUntilExit(updater.Handle(), 60000));
    EXPECT_EQ(updater.ExitCode(0), 0u);
    EXPECT_FALSE(listener.SawVisibleWindow());
    const auto& codes = listener.Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), std::make_pair(WPARAM(UPDATE_STATUS_NO_DEVICE), LPARAM(0))),
              codes.end());
    EXPECT_EQ(std::count_if(codes.begin(), codes.end(),
                            [](const std::pair<WPARAM, LPARAM>& code) { return code.first != UPDATE_STATUS_NO_DEVICE; }),
              0);
    EXPECT_NE(Control(L"cfu cable state").find("offers=0 "), std::string::npos);

    Control(L"quit");
    simulator.ExitCode(5000);
}

}  // namespace
