// The mouse page of one model in a real window against a simulated mouse on its cable or its receiver,
// configured and connected as the main window and the device tab do it, with helpers that click, type and
// read the simulated mouse's settings block and the profile file.
#pragma once

#include "MousePageWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace mousewindow {

struct ModelCase {
    int model;
    const wchar_t* layout;
    const wchar_t* dataFolder;  // also the name of the shipped default profile
    bool stageRows;             // one row per stage; else the stage selector
    bool extended;              // extended settings layout
};

const ModelCase kModels[] = {
    {4, L"mousedevice.xml", L"Vanta 07", false, false},   {6, L"ZETRI.xml", L"ZE TRI", true, false},
    {7, L"T4416.xml", L"T4416", false, true},             {8, L"T4406.xml", L"T4406", false, true},
    {9, L"T44161.xml", L"T44161", true, true},            {10, L"T44061.xml", L"T4461", true, true},
    {12, L"T4406_3311.xml", L"T4406_3311", false, false}, {13, L"T4416_3950.xml", L"T4416_3950", false, true},
    {14, L"T4406_3950.xml", L"T4406_3950", false, true},  {15, L"T4416_3955.xml", L"T4416_3955", false, true},
    {16, L"T4406_3955.xml", L"T4406_3955", false, true},  {17, L"T4402.xml", L"T4402", true, true},
    {18, L"T4416_3311.xml", L"T4416_3311", false, false},
};

struct PageCase {
    ModelCase model;
    bool receiver;
};

inline std::vector<PageCase> AllPages()
{
    std::vector<PageCase> cases;
    for (const ModelCase& model : kModels)
        for (bool receiver : {false, true}) cases.push_back({model, receiver});
    return cases;
}

inline uint16_t WordAt(const sim::Bytes& block, size_t at) { return static_cast<uint16_t>(block[at] | (block[at + 1] << 8)); }

class MousePageWindowTest : public ::testing::Test {
protected:
    void Open(const PageCase& c, bool stepKnown = true)
    {
        PrepareSkin();
        static int counter = 0;
        m_folder = std::wstring(L"KestroMouseWindow_") + std::to_wstring(GetCurrentProcessId()) + L"_" +
                   std::to_wstring(++counter);

        m_window = new MousePageWindow(std::wstring(L"XML\\DeviceXml\\") + c.model.layout);
        ASSERT_NE(nullptr, m_window->Create(nullptr, L"mouse page", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 1200, 640));
        m_page = m_window->Page();
        ASSERT_NE(nullptr, m_page);

        // The default profile of the model seeds the page's profile file.
        wchar_t testData[MAX_PATH] = {};
        GetEnvironmentVariableW(L"KESTRO_TEST_DATA", testData, MAX_PATH);
        const std::string defaults =
            ReadWholeFile(std::wstring(testData) + L"\\..\\DefaultData\\" + c.model.dataFolder + L".Json");
        ASSERT_FALSE(defaults.empty());
        m_page->SetDataFolderName(m_folder.c_str());
        CreateDirectoryW(CTolvarenUSBDevice::GetDefaultDataFolder().c_str(), nullptr);
        ASSERT_TRUE(WriteWholeFile(m_page->GetDefaultProfilePath(), defaults));

        m_bus = std::make_unique<sim::ScopedBus>();
        sim::ProductConfig config;
        config.kind = sim::ProductKind::Mouse;
        config.model = c.model.model;
        m_mouse = (*m_bus)->addProduct("mouse", config);
        if (!stepKnown) m_mouse->write(sim::MemoryArea::Info, 11, {0});
        const sim::ModelInfo* info = sim::findModel(c.model.model);
        DeviceInterfaceInfo wired{};
        wired.productId = info->productId;
        wired.deviceKind = 2;
        DeviceInterfaceInfo viaReceiver{};
        viaReceiver.productId = info->receiverProductId;

        // As the main window configures a page it creates.
        m_page->SetDeviceXml(c.model.layout);
        m_page->SetKeyCount(11);
        m_page->SetLedCount(15);
        m_page->SetModelIndex(c.model.model);
        m_page->SetBatteryCapable(true);
        m_page->SetProfileName(L"profile");
        m_page->SetWiredInterface(wired);
        m_page->SetReceiverInterface(viaReceiver);
        m_page->SetLightListIndex(0);
        m_page->SetLightConfigName(L"obrec_light");
        m_page->InitDevicePage();

        DeviceCommandChannel& channel = m_page->CommandChannel();
        const auto device = c.receiver ? m_mouse->receiver() : m_mouse->cable();
        HidDevice& side = c.receiver ? channel.ReceiverDevice() : channel.WiredDevice();
        ASSERT_TRUE(side.Open(CommandInterfacePath(device).c_str(), true, true, true, false));
        channel.SetConnectionMode(c.receiver ? DeviceCommandChannel::kReceiverMode : DeviceCommandChannel::kWiredMode);
        channel.SetConnected(true);
        m_page->OnConnected();

        ShowWindow(m_window->GetHWND(), SW_SHOWNOACTIVATE);
        Pump(100);
    }

    void TearDown() override
    {
        const std::wstring userFolder = m_page != nullptr ? m_page->GetUserDataFolder() : std::wstring();
        if (m_page != nullptr) DeleteFileW(m_page->GetDefaultProfilePath().c_str());
        if (m_window != nullptr) DestroyWindow(m_window->GetHWND());
        Pump(50);
        m_bus.reset();
        if (!userFolder.empty()) RemoveFolderWithFiles(userFolder);
    }

    HWND Window() const { return m_window->GetHWND(); }
    // A text key in the current language, as the page's hidden label gives it.
    std::wstring Translated(const wchar_t* key)
    {
        DuiLib::CLabelUI label;
        label.SetText(key);
        return label.GetText().GetData();
    }
    template <typename T>
    T* As(const std::wstring& name) { return dynamic_cast<T*>(Control(name)); }

    DuiLib::CControlUI* Control(const std::wstring& name)
    {
        DuiLib::CControlUI* control = m_window->Find(name.c_str());
        EXPECT_NE(nullptr, control) << std::string(name.begin(), name.end());
        return control;
    }

    void Click(const std::wstring& name)
    {
        Pump(20);
        if (DuiLib::CControlUI* control = Control(name)) ClickAt(Window(), Centre(control));
        Pump(30);
    }

    // A click on a slider's track at a fraction of its width; returns the value the slider took.
    int ClickSlider(const std::wstring& name, double fraction)
    {
        Pump(20);
        auto* slider = dynamic_cast<DuiLib::CSliderUI*>(Control(name));
        if (slider == nullptr) return -1;
        const RECT rc = slider->GetPos();
        ClickAt(Window(), {rc.left + static_cast<LONG>((rc.right - rc.left) * fraction), (rc.top + rc.bottom) / 2});
        Pump(30);
        return slider->GetValue();
    }

    // Types the text into an edit as a user would, then leaves it with the Tab key.
    void Type(const std::wstring& name, const std::wstring& text)
    {
        auto* edit = dynamic_cast<DuiLib::CEditUI*>(Control(name));
        ASSERT_NE(nullptr, edit);
        TypeThenPress(name, text, VK_TAB);
        // Leaving by a click when no other control takes the Tab key: on the settings tab already shown.
        if (edit->GetNativeWindow() != nullptr) Click(L"mouse_device_seting_option_" + std::to_wstring(m_settingsPage));
        // The edit hands its text to the page when its own window has closed, which a loaded machine may
        // take longer to get to than the pumps above.
        ASSERT_TRUE(PumpUntil([&] { return edit->GetNativeWindow() == nullptr; }, 5000)) << "the edit stayed open";
        Pump(20);
    }

    // Types the text into an edit and presses Enter, staying in the edit.
    void TypeAndPressEnter(const std::wstring& name, const std::wstring& text) { TypeThenPress(name, text, VK_RETURN); }

    void TypeThenPress(const std::wstring& name, const std::wstring& text, WPARAM key)
    {
        Click(name);
        auto* edit = dynamic_cast<DuiLib::CEditUI*>(Control(name));
        ASSERT_NE(nullptr, edit);
        ASSERT_TRUE(PumpUntil([&] { return edit->GetNativeWindow() != nullptr; }, 5000));
        const HWND native = edit->GetNativeWindow();
        SendMessageW(native, EM_SETSEL, 0, -1);
        for (wchar_t ch : text) SendMessageW(native, WM_CHAR, ch, 0);
        Pump(20);
        SendMessageW(native, WM_KEYDOWN, key, 0);
        Pump(50);
    }

    void ShowSettingsPage(int page)
    {
        m_settingsPage = page;
        Click(L"mouse_device_seting_option_" + std::to_wstring(page));
    }

    // The system page, as its tab below the page opens it.
    void ShowSystemPage()
    {
        m_page->SelectFunctionPage(kSystemFunctionPage);
        Pump(30);
    }
    static constexpr int kSystemFunctionPage = 3;

    sim::Bytes Block() const { return m_mouse->read(sim::MemoryArea::Settings, 0, 128); }
    Json::Value Entry() const
    {
        return ReadJsonFile(m_page->GetProfilePath().c_str())["Device"][0];
    }
    static size_t StageByte(int stage, int byte) { return 14 + 9 * stage + byte; }

    std::wstring m_folder;
    int m_settingsPage = 0;
    MousePageWindow* m_window = nullptr;
    CTolvarenMouseDevice* m_page = nullptr;
    std::unique_ptr<sim::ScopedBus> m_bus;
    std::shared_ptr<sim::CommandProduct> m_mouse;
};

}  // namespace mousewindow
