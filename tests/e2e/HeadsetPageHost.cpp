// A test peer of the whole-program tests (built, not shipped): the headset page built from the shipped skin in
// a window of its own, as the main window builds it, connected to the simulator's headset and with the audio
// library of the program folder's "SDK". The model tables give Kestro.exe no headset row its discovery can
// match, so this is how a user's pointer reaches the headset page in a test. It runs until its window closes.
//
// Its environment: KESTRO_SIM_BUS (the simulator), KESTRO_DIST_DIR (the program folder), KESTRO_TEST_DATA
// (the tests folder, for the skin and the default profile) and OSCONFLIB_STORE (the library's store).
#include "../devices/HeadsetPageWindow.h"

#include <string>

namespace {

std::wstring Variable(const wchar_t* name)
{
    wchar_t value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value) : std::wstring();
}

// The command interface of the simulated headset (its only interface), or empty.
std::wstring HeadsetPath(HidDevice& paths)
{
    std::wstring found;
    if (!paths.Begin()) return found;
    while (const wchar_t* path = paths.Next()) {
        const std::wstring candidate = path;
        if (candidate.find(L"vid_320f&pid_7719") != std::wstring::npos) found = candidate;
    }
    paths.Clear();
    return found;
}

}  // namespace

int main()
{
    mousewindow::PrepareSkin();
    headsetwindow::HeadsetPageWindow window;
    if (window.Create(nullptr, L"Kestro headset page", WS_POPUP, 0, 0, 0, 1200, 640) == nullptr) return 2;
    CTolvarenHS7719Device* page = window.Page();
    if (page == nullptr) return 3;

    const std::string defaults = ReadWholeFile(Variable(L"KESTRO_TEST_DATA") + L"\\..\\DefaultData\\HD.Json");
    page->SetDataFolderName(L"KestroE2eHeadset");
    CreateDirectoryW(CTolvarenUSBDevice::GetDefaultDataFolder().c_str(), nullptr);
    if (defaults.empty() || !WriteWholeFile(page->GetDefaultProfilePath(), defaults)) return 4;
    page->SetDeviceXml(L"XML\\DeviceXml\\hs7719device.xml");
    page->SetLightConfigName(L"obrec_light");
    page->SetLedCount(13);
    page->SetLightListIndex(3);
    page->BuildDevicePage();
    page->SetProfileName(L"profile");

    DeviceCommandChannel& channel = page->CommandChannel();
    const std::wstring path = HeadsetPath(channel.WiredDevice());
    if (path.empty() || !channel.WiredDevice().Open(path.c_str(), true, true, true, false)) return 5;
    channel.SetConnectionMode(DeviceCommandChannel::kWiredMode);
    channel.SetConnected(true);

    page->InitAudioFrom(Variable(L"KESTRO_DIST_DIR") + L"\\");
    page->OnConnected();
    const std::wstring userFolder = page->GetUserDataFolder();
    ShowWindow(window.GetHWND(), SW_SHOW);
    SetForegroundWindow(window.GetHWND());

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        if (!IsWindow(window.GetHWND())) break;
    }
    RemoveFolderWithFiles(userFolder);
    return 0;
}
