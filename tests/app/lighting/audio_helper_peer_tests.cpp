// The audio-capture helper as its own process (IvraAudioRecord.exe, the test peer): its spectrum frames
// reach the main window's routing and drive a simulated keyboard's music lighting, and the main window's
// colour record and shutdown commands reach the helper.
#include "app/MainWnd.h"

#include "tests/devices/KeyboardPageFixture.h"

#include "app/RegisteredMessages.h"
#include "link/ModelTables.h"
#include "panels/LightControlUI.h"
#include "tests/link/MessageOnlyWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr uint8_t kMusicMode = 29;
constexpr int kKeyA = 64;

// The main window's spectrum path with the keyboard page the test gives it.
class MusicHostWnd : public CMainWnd {
public:
    CTolvarenUSBDevice* keyboard = nullptr;
    MusicHostWnd() { m_interfaceSlots.assign(SupportedInterfaceTable, SupportedInterfaceTable + kSupportedInterfaceCount); }
    using CMainWnd::SendAudioStyleColor;
    using CMainWnd::StopAudioRecordHelper;

protected:
    CTolvarenUSBDevice* MusicKeyboardPage() override { return keyboard; }
    CTolvarenUSBDevice* MusicMousePage() override { return nullptr; }
};

// A window of the test process that hands what other processes send it to the main window's routing.
MusicHostWnd* g_host = nullptr;
LRESULT CALLBACK RelayProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA && g_host != nullptr) {
        BOOL handled = FALSE;
        g_host->HandleCustomMessage(message, wParam, lParam, handled);
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateRelay() { return CreateProcedureWindow(L"KestroMusicRelay", RelayProcedure, nullptr, WS_POPUP, 1); }

// Runs the thread's messages (and with them what other processes send) until done() or timeoutMs passed.
bool PumpFor(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() > deadline) return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

std::wstring PeerPath()
{
    wchar_t path[MAX_PATH] = {};
    GetEnvironmentVariableW(L"KESTRO_AUDIO_PEER", path, MAX_PATH);
    return path;
}

class AudioPeer {
public:
    ~AudioPeer()
    {
        if (m_process.hProcess == nullptr) return;
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(m_process.hProcess, 1);
        CloseHandle(m_process.hProcess);
        CloseHandle(m_process.hThread);
        DeleteFileW(m_log.c_str());
    }
    bool Start(const std::wstring& arguments)
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_log = std::wstring(temp) + L"kestro_audio_peer_" + std::to_wstring(GetCurrentProcessId()) + L".log";
        DeleteFileW(m_log.c_str());
        std::wstring command = L"\"" + PeerPath() + L"\" --log \"" + m_log + L"\" " + arguments;
        STARTUPINFOW startup = {sizeof(startup)};
        return CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &m_process) != FALSE;
    }
    // The peer keeps its log open for writing while it runs.
    std::string Log() const
    {
        HANDLE file = CreateFileW(m_log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return std::string();
        std::string text;
        char chunk[4096];
        DWORD read = 0;
        while (ReadFile(file, chunk, sizeof(chunk), &read, nullptr) && read > 0) text.append(chunk, read);
        CloseHandle(file);
        return text;
    }
    bool Logged(const std::string& line) const { return Log().find(line + "\n") != std::string::npos; }
    DWORD WaitForExit(DWORD ms) const
    {
        WaitForSingleObject(m_process.hProcess, ms);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION m_process = {};
    std::wstring m_log;
};

class AudioHelperPeerTest : public KeyboardPageTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(PeerPath().empty());
        if (UWM_AUDIO_RECORD_CONTROL == 0) RegisterSharedMessages();
        KeyboardPageTest::SetUp();
        m_page->SetDeviceXml(L"XML\\DeviceXml\\keyboarddevice.xml");
        auto* light = new CLightControlUI;
        light->SetName(L"LightControlItem");
        m_page->Add(light);
        m_page->BuildDevicePage();
        AttachKeyboard(5);
        m_page->OnConnected();
        m_host.keyboard = m_page.get();
        g_host = &m_host;
        m_relay = CreateRelay();
        ASSERT_NE(nullptr, m_relay);
    }
    void TearDown() override
    {
        g_host = nullptr;
        DestroyWindow(m_relay);
        KeyboardPageTest::TearDown();
    }

    // Music effect 0 in red bars on a blue background.
    void ShowMusicBars()
    {
        LightInfo light = m_page->GetLightInfo();
        light.mode = kMusicMode;
        light.brightness = 4;
        m_page->SetLightInfo(light);
        AudioLightInfo audio{};
        audio.audioMode = 0;
        audio.bkBlue = 255;
        audio.fgRed = 255;
        m_page->SetAudioLightInfo(audio);
        m_page->ApplyProfileLighting();
    }
    // The colour key A shows in the frame the keyboard receives on the next frame tick.
    sim::Bytes KeyAInNextFrame()
    {
        m_page->SendLightFrame();
        const sim::Bytes frame = m_keyboard->lastLightFrame();
        const size_t at = 3 * static_cast<size_t>(m_page->GetKeyLed(kKeyA));
        return frame.size() >= at + 3 ? sim::Bytes(frame.begin() + at, frame.begin() + at + 3) : sim::Bytes();
    }
    bool KeyALit() { const sim::Bytes c = KeyAInNextFrame(); return c.size() == 3 && c[0] > 0 && c[2] == 0; }
    bool KeyADark() { const sim::Bytes c = KeyAInNextFrame(); return c.size() == 3 && c[0] == 0 && c[2] > 0; }

    MusicHostWnd m_host;
    HWND m_relay = nullptr;
};

TEST_F(AudioHelperPeerTest, SpectrumFramesOfTheHelperLightTheKeyboardAndSilenceDarkensItAgain)
{
    ShowMusicBars();
    ASSERT_TRUE(PumpUntil([&] { return KeyADark(); }));

    AudioPeer helper;
    ASSERT_TRUE(helper.Start(L"--to " + std::to_wstring(reinterpret_cast<uintptr_t>(m_relay)) +
                             L" --loud 100 --quiet 30 --interval 10 --level 2000 --linger 20000"));

    // While the music plays the keyboard's frames show the bars; once it is silent, the background.
    EXPECT_TRUE(PumpFor([&] { return KeyALit(); }, 10000));
    ASSERT_TRUE(PumpFor([&] { return helper.Logged("sent 130"); }, 30000)) << helper.Log();
    EXPECT_TRUE(PumpFor([&] { return KeyADark(); }, 10000));
}

TEST_F(AudioHelperPeerTest, FramesFromAnyOtherWindowAreIgnored)
{
    ShowMusicBars();
    ASSERT_TRUE(PumpUntil([&] { return KeyADark(); }));
    // An impostor sends the same frames without being the helper window.
    std::vector<int32_t> loud(500, 2000), silent(500, 0);
    for (int frame = 0; frame < 30; ++frame) {
        std::vector<int32_t>& values = frame % 2 == 0 ? loud : silent;
        COPYDATASTRUCT data = {1, static_cast<DWORD>(values.size() * 4), values.data()};
        SendMessageW(m_relay, WM_COPYDATA, reinterpret_cast<WPARAM>(m_relay), reinterpret_cast<LPARAM>(&data));
    }
    for (int tick = 0; tick < 20; ++tick) {
        EXPECT_TRUE(KeyADark());
        Sleep(5);
    }
}

TEST_F(AudioHelperPeerTest, TheHelperGetsTheStyleColourAndStopsAtShutdown)
{
    AudioPeer helper;
    ASSERT_TRUE(helper.Start(L"--linger 20000"));
    ASSERT_TRUE(PumpFor([&] { return helper.Logged("ready"); }, 10000));

    AudioStyleInfo styles;
    styles.selected = 2;
    styles.colours[2] = {3, 0, 9};
    m_host.SendAudioStyleColor(styles);
    EXPECT_TRUE(PumpFor([&] { return helper.Logged("colour 3 1 9 1"); }, 5000)) << helper.Log();

    m_host.StopAudioRecordHelper();
    EXPECT_EQ(0u, helper.WaitForExit(10000));
    const std::string log = helper.Log();
    EXPECT_NE(std::string::npos, log.find("command 2 0\ncommand 4 0\ncommand 5 0\n")) << log;
}

}  // namespace
