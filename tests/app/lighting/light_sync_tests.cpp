// Synchronised lighting across a simulated keyboard and mouse: the start from one page's setting, the
// family modes every connected page takes, and the worker writing one effect into the LEDs of both.
#include "app/lighting/LightSync.h"

#include "tests/devices/KeyboardPageFixture.h"

#include "devices/TolvarenMouseDevice.h"
#include "link/device/LedValue.h"
#include "panels/LightControlUI.h"

#include <gtest/gtest.h>

#include <process.h>

#include <cstring>

#include <memory>
#include <vector>

namespace {

constexpr int k5820QX = 5;
constexpr int kT4416 = 7;
constexpr int kMouseLeds = 15;
// The command byte that Requests counts in the logs of the simulated devices.
constexpr uint8_t kWriteSettingsBlock = 0x06;

// A page of the fixture: its folders, default profile and lighting panel.
template <typename Page>
std::unique_ptr<Page> MakePage(const wchar_t* stem, const wchar_t* defaultProfile)
{
    // A static in a function template exists once per Page type, so keyboard and mouse pages count
    // separately and their different stems keep the folders apart. The process id does the same
    // for test processes running side by side.
    static int counter = 0;
    auto page = std::make_unique<Page>();
    const std::wstring folder =
        std::wstring(stem) + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
    page->SetDataFolderName(folder.c_str());
    page->SetProfileName(L"sync-profile");
    page->SetLightConfigName(L"obrec_light");
    wchar_t testData[MAX_PATH] = {};
    GetEnvironmentVariableW(L"KESTRO_TEST_DATA", testData, MAX_PATH);
    const std::string defaults = ReadWholeFile(std::wstring(testData) + L"\\..\\DefaultData\\" + defaultProfile);
    EXPECT_FALSE(defaults.empty());
    // The result is ignored because the folder may already exist; the checked write below shows
    // whether it can be used.
    CreateDirectoryW(CTolvarenUSBDevice::GetDefaultDataFolder().c_str(), nullptr);
    EXPECT_TRUE(WriteWholeFile(page->GetDefaultProfilePath(), defaults));
    return page;
}

// Gives the page the identity of a simulated model and opens that product's cable. The model must
// be one findModel knows, since its result is dereferenced directly. A failed open leaves only
// this function, so the caller carries on with a page that was never marked connected.
void OpenCable(CTolvarenUSBDevice& page, const std::shared_ptr<sim::CommandProduct>& product, int model, int kind)
{
    const sim::ModelInfo* info = sim::findModel(model);
    DeviceInterfaceInfo wired{};
    wired.productId = info->productId;
    wired.deviceKind = static_cast<uint16_t>(kind);
    page.SetWiredInterface(wired);
    page.SetModelIndex(model);
    page.SetDeviceKind(kind, 0);
    DeviceCommandChannel& channel = page.CommandChannel();
    ASSERT_TRUE(channel.WiredDevice().Open(CommandInterfacePath(product->cable()).c_str(), true, true, true, false));
    channel.SetConnectionMode(DeviceCommandChannel::kWiredMode);
    channel.SetConnected(true);
}

// Each test gets one keyboard page and one mouse page, both wired to simulated products, and a
// LightSync that reaches them through the page lists. Tests either call LightSync directly on
// their own thread or let StartWorker run its loop on a second one, and then compare the pages'
// LED values with the requests and memory of the products.
class LightSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_keyboardPage = MakePage<CTolvarenKeyboardDevice>(L"KestroSyncKeyboard_", L"5820 QX.Json");
        m_keyboardPage->SetKeyCount(170);
        m_keyboardPage->SetLedCount(170);
        m_keyboardPage->SetDeviceXml(L"XML\\DeviceXml\\keyboarddevice.xml");
        m_keyboardPanel = new CLightControlUI;
        m_keyboardPanel->SetName(L"LightControlItem");
        m_keyboardPage->Add(m_keyboardPanel);
        m_keyboardPage->BuildDevicePage();
        m_keyboardPage->SetLightPanel(m_keyboardPanel);

        m_mousePage = MakePage<CTolvarenMouseDevice>(L"KestroSyncMouse_", L"T4416.Json");
        m_mousePage->SetLedCount(kMouseLeds);
        m_mousePanel = new CLightControlUI;
        m_mousePage->Add(m_mousePanel);
        m_mousePage->SetLightPanel(m_mousePanel);

        // The bus has to exist before products are added to it, and the products before OpenCable
        // can open their interfaces.
        m_bus = std::make_unique<sim::ScopedBus>();
        sim::ProductConfig keyboard;
        keyboard.kind = sim::ProductKind::Keyboard;
        keyboard.model = k5820QX;
        m_keyboard = (*m_bus)->addProduct("keyboard", keyboard);
        sim::ProductConfig mouse;
        mouse.kind = sim::ProductKind::Mouse;
        mouse.model = kT4416;
        m_mouse = (*m_bus)->addProduct("mouse", mouse);
        OpenCable(*m_keyboardPage, m_keyboard, k5820QX, 1);
        OpenCable(*m_mousePage, m_mouse, kT4416, 2);
        m_keyboardPage->OnConnected();
        m_mousePage->OnConnected();

        m_keyboards = {m_keyboardPage.get()};
        m_mice = {m_mousePage.get()};
        // LightSync receives the addresses of the lists, not of the pages, so the lists must
        // outlive it. The empty m_none fills the two places this fixture has no pages for.
        m_sync = std::make_unique<LightSync>(SyncPageLists{&m_mice, &m_keyboards, &m_none, &m_none});
    }

    void TearDown() override
    {
        // The order matters. The worker uses the pages, so it ends first; the profile and folder
        // paths come from the pages, so the files are deleted while the pages still exist; and the
        // pages go before the bus on which their devices were opened.
        StopWorker();
        for (CTolvarenUSBDevice* page : {static_cast<CTolvarenUSBDevice*>(m_keyboardPage.get()),
                                         static_cast<CTolvarenUSBDevice*>(m_mousePage.get())}) {
            DeleteFileW(page->GetDefaultProfilePath().c_str());
            const std::wstring folder = page->GetUserDataFolder();
            RemoveFolderWithFiles(folder);
        }
        m_keyboardPage.reset();
        m_mousePage.reset();
        m_bus.reset();
    }

    // Starts from the page's current setting, so fields not assigned here keep their values. The
    // struct travels as four 32-bit words, so LightInfo must not grow beyond 16 bytes or the copy
    // would overrun the array.
    void SetSource(CTolvarenUSBDevice& page, uint8_t mode)
    {
        LightInfo info = page.CurrentLightInfo();
        info.mode = mode;
        info.brightness = 3;
        info.speed = 4;
        info.direction = 1;
        info.multiColor = 0;
        info.red = 0;
        info.green = 200;
        info.blue = 100;
        uint32_t words[4] = {};
        std::memcpy(words, &info, sizeof(info));
        page.SetLightInfo(words[0], words[1], words[2], words[3]);
    }

    // The log also holds the requests made while the fixture connected the devices, so tests
    // compare a count taken before the action with one taken after it instead of expecting a fixed
    // number.
    static int Requests(const std::shared_ptr<sim::CommandProduct>& product, uint8_t command)
    {
        int count = 0;
        for (const sim::CommandRecord& record : product->log()) count += record.command == command ? 1 : 0;
        return count;
    }

    void StartWorker()
    {
        // A manual-reset event stays set once signalled, so the worker finds it set however late
        // it looks. It is created before the thread because RunWorker hands it straight to Run.
        m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_worker = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &RunWorker, this, 0, nullptr));
        ASSERT_NE(nullptr, m_worker);
    }
    // How long the worker took to end after its stop event was set.
    DWORD StopWorker()
    {
        // Makes a second call harmless: tests stop the worker themselves and TearDown calls this
        // again.
        if (m_worker == nullptr) return 0;
        const ULONGLONG start = GetTickCount64();
        SetEvent(m_stop);
        // Waits without a limit because the handles closed below, the stop event among them, are
        // in use until the thread has ended.
        WaitForSingleObject(m_worker, INFINITE);
        const DWORD took = static_cast<DWORD>(GetTickCount64() - start);
        CloseHandle(m_worker);
        CloseHandle(m_stop);
        m_worker = nullptr;
        return took;
    }
    // _beginthreadex takes a plain function, so this one is static and gets the fixture through
    // the untyped argument.
    static unsigned __stdcall RunWorker(void* self)
    {
        auto* test = static_cast<LightSyncTest*>(self);
        test->m_sync->Run(test->m_stop);
        return 0;
    }

    std::unique_ptr<CTolvarenKeyboardDevice> m_keyboardPage;
    std::unique_ptr<CTolvarenMouseDevice> m_mousePage;
    CLightControlUI* m_keyboardPanel = nullptr;  // owned by its page
    CLightControlUI* m_mousePanel = nullptr;
    std::unique_ptr<sim::ScopedBus> m_bus;
    std::shared_ptr<sim::CommandProduct> m_keyboard;
    std::shared_ptr<sim::CommandProduct> m_mouse;
    // Declared before m_sync, and so destroyed after it, because m_sync holds pointers to these
    // lists.
    std::vector<CTolvarenUSBDevice*> m_keyboards, m_mice, m_none;
    std::unique_ptr<LightSync> m_sync;
    HANDLE m_stop = nullptr;
    HANDLE m_worker = nullptr;
};

TEST_F(LightSyncTest, KeyboardBlinkBecomesEachFamilysBlinkOnEveryConnectedDevice)
{
    // The source is set before the counts are taken, so only requests made from Start onwards can
    // raise them.
    SetSource(*m_keyboardPage, 23);
    const int keyboardWrites = Requests(m_keyboard, kWriteSettingsBlock);
    const int mouseWrites = Requests(m_mouse, kWriteSettingsBlock);

    ASSERT_TRUE(m_sync->Start(*m_keyboardPage, 1920, 1080));

    EXPECT_EQ(kSyncBlink, m_sync->Setting().mode);
    EXPECT_EQ(23, m_keyboardPage->CurrentLightInfo().mode);
    const LightInfo mouse = m_mousePage->CurrentLightInfo();
    EXPECT_EQ(4, mouse.mode);
    EXPECT_EQ(3, mouse.brightness);
    EXPECT_EQ(200, mouse.green);
    EXPECT_EQ(100, mouse.blue);
    for (CTolvarenUSBDevice* page : {m_keyboards[0], m_mice[0]}) {
        EXPECT_TRUE(page->CommandChannel().IsSyncLighting());
        // Saved in the profile and written to the device.
        EXPECT_EQ(page->CurrentLightInfo().mode,
                  ReadJsonFile((page->GetUserDataFolder() + L"sync-profile.Json").c_str())["Device"][0]["LightInfo"]
                                                                                          ["SelectItem"]
                                                                                              .asInt());
    }
    EXPECT_GT(Requests(m_keyboard, kWriteSettingsBlock), keyboardWrites);
    EXPECT_GT(Requests(m_mouse, kWriteSettingsBlock), mouseWrites);
    // The devices hold it: each family's blink code (keyboard 23, mouse 4), brightness 3, the speed counted
    // the other way, and the source's colour.
    const sim::Bytes keyboardBlock = m_keyboard->read(sim::MemoryArea::Settings, 0, 9);
    const sim::Bytes mouseBlock = m_mouse->read(sim::MemoryArea::Settings, 0, 9);
    const sim::Bytes keyboardLight(keyboardBlock.begin() + 1, keyboardBlock.end());
    const sim::Bytes mouseLight(mouseBlock.begin() + 1, mouseBlock.end());
    EXPECT_EQ((sim::Bytes{23, 3, 0, 1, 0, 0, 200, 100}), keyboardLight);
    EXPECT_EQ(4, mouseLight[0]);
    EXPECT_EQ(3, mouseLight[1]);
    // Worked out from the speed the mouse page itself holds, so the check does not assume that the
    // mouse took over the keyboard's 4 unchanged.
    EXPECT_EQ(4 - mouse.speed, mouseLight[2]);
    EXPECT_EQ((sim::Bytes{0, 200, 100}), sim::Bytes(mouseLight.begin() + 5, mouseLight.end()));
}

TEST_F(LightSyncTest, ASourceModeWithoutASynchronisedFormChangesNothing)
{
    // Mode numbers belong to a family: 6 is refused when it comes from the mouse, while other
    // tests here start successfully from the keyboard's 6. The keyboard gets mode 1 so that a
    // wrongly applied start would show.
    SetSource(*m_mousePage, 6);
    SetSource(*m_keyboardPage, 1);
    const int keyboardWrites = Requests(m_keyboard, kWriteSettingsBlock);

    EXPECT_FALSE(m_sync->Start(*m_mousePage, 1920, 1080));

    EXPECT_EQ(1, m_keyboardPage->CurrentLightInfo().mode);
    EXPECT_FALSE(m_keyboardPage->CommandChannel().IsSyncLighting());
    EXPECT_FALSE(m_mousePage->CommandChannel().IsSyncLighting());
    EXPECT_EQ(keyboardWrites, Requests(m_keyboard, kWriteSettingsBlock));
}

TEST_F(LightSyncTest, ADisconnectedPageIsLeftOutOfTheStart)
{
    // The page stays in the list given to LightSync, so it is the connection state that must keep
    // it out, not its absence.
    m_mousePage->CommandChannel().SetConnected(false);
    const LightInfo before = m_mousePage->CurrentLightInfo();
    SetSource(*m_keyboardPage, 6);

    ASSERT_TRUE(m_sync->Start(*m_keyboardPage, 1920, 1080));

    EXPECT_FALSE(m_mousePage->CommandChannel().IsSyncLighting());
    EXPECT_EQ(before.mode, m_mousePage->CurrentLightInfo().mode);
    EXPECT_TRUE(m_keyboardPage->CommandChannel().IsSyncLighting());
}

TEST_F(LightSyncTest, WorkerWritesOneEffectIntoTheLedsOfBothDevices)
{
    SetSource(*m_keyboardPage, 4);  // colour cycle
    ASSERT_TRUE(m_sync->Start(*m_keyboardPage, 1920, 1080));
    StartWorker();

    // Both pages follow the wheel together: whatever colour the keyboard shows, the mouse shows too.
    ASSERT_TRUE(PumpUntil([&] { return m_sync->StepCount() > 10; }));
    // The LEDs are read only after the worker has ended; otherwise a further step could change the
    // colour between reading the keyboard and comparing the mouse.
    StopWorker();
    const uint32_t shown = m_keyboardPage->GetLedValue(0);
    EXPECT_NE(0u, shown);
    EXPECT_EQ(LedBrightness(shown), 195);  // brightness step 3
    for (int led = 0; led < kMouseLeds; ++led) EXPECT_EQ(shown, m_mousePage->GetLedValue(led)) << led;
    // LED 0 supplied the expected value; these are samples from the rest of the 170, including the
    // last.
    for (int led : {1, 64, 169}) EXPECT_EQ(shown, m_keyboardPage->GetLedValue(led)) << led;
}

TEST_F(LightSyncTest, PushedColourReachesEveryLedOfThePagesTakingPartOnly)
{
    // The pages' own effects are stopped, and no worker is started, so the pushed colour is the
    // only thing that can replace the values set here.
    m_mousePage->StopLightThread();
    m_keyboardPage->StopLightThread();
    m_mousePage->CommandChannel().SetSyncLighting(true);
    m_mousePage->CommandChannel().SetConnected(false);  // taking part is enough
    m_keyboardPage->CommandChannel().SetSyncLighting(false);
    // 7 is a marker that differs from the pushed colour, so an untouched LED can be told from a
    // written one.
    for (int led = 0; led < 170; ++led) m_keyboardPage->SetLedValue(led, 7);

    m_sync->PushSyncColor(SyncColour{0x11, 0x22, 0x33, 0x44});

    // The first member of the colour ends up in the lowest byte: 0x11, 0x22, 0x33, 0x44 become
    // 0x44332211.
    for (int led = 0; led < kMouseLeds; ++led) EXPECT_EQ(0x44332211u, m_mousePage->GetLedValue(led)) << led;
    for (int led : {0, 169}) EXPECT_EQ(7u, m_keyboardPage->GetLedValue(led)) << led;
}

TEST_F(LightSyncTest, APageThatLeavesIsNoLongerWrittenAndTheWorkerIdlesWithoutPages)
{
    SetSource(*m_keyboardPage, 6);  // static
    ASSERT_TRUE(m_sync->Start(*m_keyboardPage, 1920, 1080));
    StartWorker();
    ASSERT_TRUE(PumpUntil([&] { return m_sync->StepCount() > 2; }));
    // The colour from SetSource, with 195 as the brightness value that belongs to its brightness
    // step 3.
    const uint32_t synced = MakeLedValue(0, 200, 100, 195);
    ASSERT_EQ(synced, m_mousePage->GetLedValue(0));

    // The mouse leaves: its own effect takes its LEDs back; the keyboard still follows.
    m_mousePage->CommandChannel().SetSyncLighting(false);
    // The mouse's own effect would overwrite the markers, so it is stopped before they are
    // written.
    m_mousePage->StopLightThread();
    for (int led = 0; led < kMouseLeds; ++led) m_mousePage->SetLedValue(led, 7);
    const uint32_t steps = m_sync->StepCount();
    // Waits for at least three more steps, for example from 5 to 8, so that the worker has had
    // full passes after the markers were written.
    ASSERT_TRUE(PumpUntil([&] { return m_sync->StepCount() > steps + 2; }));
    EXPECT_EQ(7u, m_mousePage->GetLedValue(0));
    EXPECT_EQ(synced, m_keyboardPage->GetLedValue(0));

    // Nobody left: the worker idles, and still ends well within its one-second look when told.
    m_keyboardPage->CommandChannel().SetSyncLighting(false);
    EXPECT_FALSE(m_sync->IsActive());
    // Setting the event must wake the idle worker: one that slept out its second first would take
    // longer than the 900 milliseconds allowed here.
    EXPECT_LT(StopWorker(), 900u);
}

}  // namespace
