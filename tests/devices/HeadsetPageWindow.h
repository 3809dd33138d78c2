// The headset page built from the shipped skin in a real window, as the main window builds it, with the
// audio library stand-in of the program folder keeping its store in a folder of the test's own.
#pragma once

#include "MousePageWindow.h"
#include "devices/TolvarenHS7719Device.h"
#include "devices/audio/ConfLibBinding.h"
#include "osconflib/ConfLibStandIn.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace headsetwindow {

using namespace DuiLib;

class HeadsetPageWindow : public WindowImplBase {
public:
    LPCTSTR GetWindowClassName() const override { return _T("KestroHeadsetPageTest"); }
    CDuiString GetSkinFile() override { return _T("XML\\DeviceXml\\hs7719device.xml"); }

    // Tags are compared without regard to case. Some give a single control, while four ending in
    // "UI" give a whole layout read from a panel file. The page is remembered as it is created, so
    // Page() is null until the skin has been parsed.
    CControlUI* CreateControl(LPCTSTR tag) override
    {
        if (_tcsicmp(tag, _T("TolvarenHS7719Device")) == 0) return m_page = new CTolvarenHS7719Device;
        if (_tcsicmp(tag, _T("SelectPanel")) == 0) return new mousewindow::SelectPanel;
        if (_tcsicmp(tag, _T("DeviceKeyButton")) == 0) return CDeviceKeyButtonUI::CreateControl();
        if (_tcsicmp(tag, _T("DeviceProfile")) == 0) return CDeviceProfileUI::CreateControl();
        if (_tcsicmp(tag, _T("LightControl")) == 0) return CLightControlUI::CreateControl();
        if (_tcsicmp(tag, _T("MagicControl")) == 0) return CMagicControlUI::CreateControl();
        if (_tcsicmp(tag, _T("Voice7719Control")) == 0) return CVoice7719ControlUI::CreateControl();
        if (_tcsicmp(tag, _T("DeviceProfileUI")) == 0) return BuildPanelLayout(L"DeviceProfile.xml");
        if (_tcsicmp(tag, _T("LightSetControlUI")) == 0) return BuildPanelLayout(L"LightControl.xml");
        if (_tcsicmp(tag, _T("Voice7719SetControlUI")) == 0) return BuildPanelLayout(L"Voice7719Control.xml");
        if (_tcsicmp(tag, _T("MagicSetControlUI")) == 0) return BuildPanelLayout(L"MagicControl.xml");
        return nullptr;
    }

    // The main window's route for the band sliders: a moved band goes to the headset page.
    void Notify(TNotifyUI& msg) override
    {
        // A slider named "7719_eq_hz_slider_3" splits into the prefix "7719_eq_hz_slider_" and
        // band 3. The null check comes first because controls may send notifications before the
        // page exists.
        std::wstring prefix;
        int band = 0;
        if (m_page != nullptr && msg.sType == DUI_MSGTYPE_VALUECHANGED &&
            SplitIndexedName(msg.pSender->GetName().GetData(), prefix, band) && prefix == L"7719_eq_hz_slider_")
            m_page->SetEqBand(band);
        // Runs for every message, including the slider changes already passed to the page, so the
        // base class misses nothing.
        WindowImplBase::Notify(msg);
    }

    CTolvarenHS7719Device* Page() const { return m_page; }
    template <typename T>
    T* Find(const wchar_t* name)
    {
        // Null means either that no control has this name or that it is of another type.
        return dynamic_cast<T*>(m_pm.FindControl(name));
    }

private:
    CControlUI* BuildPanelLayout(const wchar_t* file)
    {
        CDialogBuilder builder;
        // The callback argument is null, so CreateControl above is not asked about tags inside the
        // panel files. Passing m_pm ties the new controls to this window's manager.
        return builder.Create((std::wstring(L"XML\\CustomControlXML\\") + file).c_str(), nullptr, nullptr, &m_pm, nullptr);
    }

    CTolvarenHS7719Device* m_page = nullptr;
};

inline std::vector<std::wstring>& LibraryMessages()
{
    // A static inside an inline function is one object for the whole program, so every source file
    // including this header sees the same list. It outlives a test, which is why SetUp clears it.
    static std::vector<std::wstring> messages;
    return messages;
}

inline void RecordLibraryMessage(const wchar_t* text) { LibraryMessages().push_back(text); }

// Properties of one endpoint of the stand-in's store, by name.
inline std::map<std::wstring, std::wstring> StoredProperties(const std::wstring& store, int list, int index)
{
    std::map<std::wstring, std::wstring> properties;
    // A missing file reads as empty text and so gives an empty map, not an error.
    const std::string bytes = ReadWholeFile(store + L"endpoint-" + std::to_wstring(list) + L"-" +
                                            std::to_wstring(index) + L".txt");
    std::istringstream lines(bytes);
    std::string line;
    while (std::getline(lines, line)) {
        // Splits at the first equals sign, so "name=a=b" gives the value "a=b". Lines without one
        // are skipped, and a repeated name keeps its last value.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // Each byte becomes one wide character, which is right for plain ASCII text only.
        properties[std::wstring(line.begin(), line.begin() + equals)] =
            std::wstring(line.begin() + equals + 1, line.end());
    }
    return properties;
}

class HeadsetPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mousewindow::PrepareSkin();
        static int counter = 0;
        // The process id separates test programs running in parallel, and the counter separates
        // the tests within one program.
        const std::wstring unique = std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
        m_folder = L"KestroHeadsetWindow_" + unique;
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_store = std::wstring(temp) + L"KestroConfLibStore_" + unique + L"\\";
        CreateDirectoryW(m_store.c_str(), nullptr);
        SetEnvironmentVariableW(osconflib::kStoreVariable, m_store.c_str());
        LibraryMessages().clear();
        SetLibraryMessageShower(RecordLibraryMessage);
        // The endpoints are globals, so without this reset a test would start with those the
        // previous test found.
        PlaybackEndpoint = AudioEndpointInfo{};
        MicrophoneEndpoint = AudioEndpointInfo{};
    }

    void TearDown() override
    {
        if (m_window != nullptr) {
            // The page belongs to the window, so both of its paths are used before DestroyWindow.
            // The user folder is removed only after the window is gone.
            const std::wstring userFolder = m_page->GetUserDataFolder();
            DeleteFileW(m_page->GetDefaultProfilePath().c_str());
            DestroyWindow(m_window->GetHWND());
            mousewindow::Pump(50);
            RemoveFolderWithFiles(userFolder);
        }
        RemoveFolderWithFiles(m_store);
        // The variable and the message shower belong to the whole process; left set, they would
        // carry this test's store and recorder into the next one.
        SetEnvironmentVariableW(osconflib::kStoreVariable, nullptr);
        SetLibraryMessageShower(nullptr);
    }

    void Configure(const std::string& config) { ASSERT_TRUE(WriteWholeFile(m_store + osconflib::kConfigFile, config)); }
    void Store(int list, const std::string& lines) { ASSERT_TRUE(WriteWholeFile(EndpointFile(list), lines)); }
    // List 0 is playback and list 1 the microphone; the index is fixed at 0, so Store always
    // writes the first endpoint of a list, the same one Playback and Microphone read.
    std::wstring EndpointFile(int list) const { return m_store + L"endpoint-" + std::to_wstring(list) + L"-0.txt"; }
    std::map<std::wstring, std::wstring> Playback() const { return StoredProperties(m_store, 0, 0); }
    std::map<std::wstring, std::wstring> Microphone() const { return StoredProperties(m_store, 1, 0); }

    static std::wstring ProgramFolder()
    {
        wchar_t dist[MAX_PATH] = {};
        GetEnvironmentVariableW(L"KESTRO_DIST_DIR", dist, MAX_PATH);
        return std::wstring(dist) + L"\\";
    }

    // Builds the page as the main window does at start-up; the audio start-up runs against the stand-in.
    void Open(const std::wstring& programFolder = ProgramFolder())
    {
        m_window = new HeadsetPageWindow;
        ASSERT_NE(nullptr, m_window->Create(nullptr, L"headset page", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 1200, 640));
        m_page = m_window->Page();
        ASSERT_NE(nullptr, m_page);
        wchar_t testData[MAX_PATH] = {};
        GetEnvironmentVariableW(L"KESTRO_TEST_DATA", testData, MAX_PATH);
        const std::string defaults = ReadWholeFile(std::wstring(testData) + L"\\..\\DefaultData\\HD.Json");
        ASSERT_FALSE(defaults.empty());
        // The folder name is set before any path is asked for, and the default profile is written
        // before the page is built and connected.
        m_page->SetDataFolderName(m_folder.c_str());
        CreateDirectoryW(CTolvarenUSBDevice::GetDefaultDataFolder().c_str(), nullptr);
        ASSERT_TRUE(WriteWholeFile(m_page->GetDefaultProfilePath(), defaults));
        m_page->SetDeviceXml(L"XML\\DeviceXml\\hs7719device.xml");
        m_page->SetLightConfigName(L"obrec_light");
        m_page->SetLedCount(13);
        m_page->SetLightListIndex(3);
        m_page->BuildDevicePage();
        m_page->SetProfileName(L"profile");
        // A test can pass another folder here to run the same start-up against different library
        // files.
        m_page->InitAudioFrom(programFolder);
        // The device tab's connect: the profile, then the library's microphone and voice-changer state.
        m_page->OnConnected();
        // Ends the light thread at once, so that it does not run beside the test's own checks.
        m_page->StopLightThread();
    }

    // Usable only after Open has succeeded, since m_page is null until then.
    CVoice7719ControlUI& Voice() { return *m_page->VoicePanel(); }
    CSliderUI* Band(int i) { return m_window->Find<CSliderUI>((L"7719_eq_hz_slider_" + std::to_wstring(i)).c_str()); }
    Json::Value SavedSettings() const
    {
        // Read from disk on every call, so it shows what was saved and not what the page holds in
        // memory.
        return ReadJsonFile(m_page->GetProfilePath().c_str())["Device"][0]["SystemSetStages"];
    }

    std::wstring m_folder;
    std::wstring m_store;
    HeadsetPageWindow* m_window = nullptr;
    CTolvarenHS7719Device* m_page = nullptr;
};

}  // namespace headsetwindow
