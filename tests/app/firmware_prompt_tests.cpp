// The firmware prompts of the program's main window, with a simulated mouse whose cable and receiver come and
// go: a link's update is offered only while that link is plugged in, by the version read from it since it was
// plugged in, and once per arrival of the link.
#include "KeptDeviceFolders.h"
#include "RenderedMainWindow.h"

#include "app/discovery/DeviceScan.h"
#include "link/DeviceCommandChannel.h"
#include "link/ModelTables.h"
#include "sim/ScopedBus.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kT4416 = 7;  // old below: cable 0109, receiver 0104
constexpr int kCable = 1;
constexpr int kReceiver = 0;

// The main window whose update windows are recorded (the link each is for) instead of shown.
class PromptingMainWnd : public rendered_window::RenderedMainWnd {
public:
    std::vector<int> prompts;
    int checks = 0;
    // Runs while the next prompt is open, as the prompt's modal loop would let it run.
    std::function<void()> whileOpen;

    using CMainWnd::AnnounceFirmware;
    using CMainWnd::CheckFirmwareUpdate;

protected:
    void OpenUpdateWnd(int cable, int modelIndex) override
    {
        EXPECT_EQ(kT4416, modelIndex);
        prompts.push_back(cable);
        if (auto run = std::exchange(whileOpen, nullptr)) run();
    }
    // Counts the checks of announced devices (a tab's selection asks too, with nothing announced).
    void CheckAnnouncedFirmware() override
    {
        if (!m_firmwareCheckDue.empty()) ++checks;
        CMainWnd::CheckAnnouncedFirmware();
    }
};

class FirmwarePrompts : public ::testing::Test {
protected:
    void SetUp() override
    {
        rendered_window::OpenWithPagesFilled(m_window);
        m_settings.mainWindow = m_window.GetHWND();
        m_settings.pauseMs = 0;
    }
    void TearDown() override { rendered_window::Close(m_window); }

    // A T4416 with its cable and its receiver plugged, the device linked to its receiver.
    void PlugMouse(uint16_t cableVersion, uint16_t receiverVersion)
    {
        sim::ProductConfig config = sim::ProductConfig::Of(sim::ProductKind::Mouse, kT4416);
        config.cableVersion = cableVersion;
        config.receiverVersion = receiverVersion;
        m_mouse = m_bus->addProduct("mouse", config);
        PassAndCheck();
    }
    // One discovery pass, as the discovery thread makes it; then the page connects over the link it is on and
    // the firmware check it announces runs.
    void PassAndCheck()
    {
        const int before = m_window.checks;
        bool firstPass = m_firstPass;
        ASSERT_TRUE(RunDeviceScanPass(m_window.DeviceSlots(), m_settings, m_probe, firstPass));
        m_firstPass = firstPass;
        ASSERT_TRUE(PumpUntil([&] { return m_window.checks > before; }, 20000)) << "no firmware check ran";
        PumpFor(200);
    }
    void Pass()
    {
        ASSERT_TRUE(RunDeviceScanPass(m_window.DeviceSlots(), m_settings, m_probe, m_firstPass));
    }

    KeptDeviceFolders m_keptFolders{{DeviceOptionTable[kT4416].modelName}};
    sim::ScopedBus m_bus;
    std::shared_ptr<sim::CommandProduct> m_mouse;
    PromptingMainWnd m_window;
    DeviceScanSettings m_settings;
    DeviceCommandChannel m_probe;
    bool m_firstPass = true;
};

// The mouse is offered its cable's update. While the prompt is open the page announces itself again (it read
// its device once more): closing the prompt opens no second one. The mouse restarts on the new firmware and
// moves to its receiver: nothing is offered, nor when its cable comes back on the new firmware.
TEST_F(FirmwarePrompts, AMouseUpdatedAndMovedToItsReceiverIsOfferedNothing)
{
    m_window.whileOpen = [this] { m_window.AnnounceFirmware(kT4416); };
    PlugMouse(0x0105, 0x0110);
    CTolvarenUSBDevice* page = m_window.Pages().GetDeviceById(kT4416);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(std::vector<int>{kCable}, m_window.prompts)
        << "cable " << page->WiredFirmware().version << " receiver " << page->ReceiverFirmware().version << " connected "
        << page->CommandChannel().IsConnected() << " on receiver " << page->CommandChannel().IsReceiverLink();

    m_mouse->setVersions(0x0109, 0x0110);
    m_bus->unplug("mouse");
    PassAndCheck();
    ASSERT_TRUE(m_window.Pages().GetDeviceById(kT4416) != nullptr) << "the mouse's page left with its cable";
    EXPECT_EQ(std::vector<int>{kCable}, m_window.prompts) << "a version read before the restart was compared";
    // The user's own check, which asks again for what was offered, finds nothing either.
    EXPECT_FALSE(m_window.CheckFirmwareUpdate());
    EXPECT_EQ(std::vector<int>{kCable}, m_window.prompts) << "the user's check compared the cable's old version";

    m_bus->plug("mouse");
    PassAndCheck();
    EXPECT_EQ(std::vector<int>{kCable}, m_window.prompts);
}

// A cable that is out is offered nothing, whatever it said before; plugged in again still old, it is offered
// once more, once.
TEST_F(FirmwarePrompts, ACableIsOfferedOnlyWhilePluggedAndOncePerArrival)
{
    PlugMouse(0x0105, 0x0110);
    EXPECT_EQ(std::vector<int>{kCable}, m_window.prompts);

    m_bus->unplug("mouse");
    PassAndCheck();
    EXPECT_EQ(std::vector<int>{kCable}, m_window.prompts) << "the cable was offered while out";
    EXPECT_FALSE(m_window.CheckFirmwareUpdate());
    EXPECT_EQ(std::vector<int>{kCable}, m_window.prompts) << "the user's check offered the cable that is out";

    m_bus->plug("mouse");
    PassAndCheck();
    EXPECT_EQ((std::vector<int>{kCable, kCable}), m_window.prompts) << "the old cable plugged in again";
    // The page reads its device again (as after its device woke): no second offer.
    const int checks = m_window.checks;
    m_window.AnnounceFirmware(kT4416);
    ASSERT_TRUE(PumpUntil([&] { return m_window.checks > checks; }, 5000));
    EXPECT_EQ((std::vector<int>{kCable, kCable}), m_window.prompts) << "offered twice in one arrival";
}

// The receiver is judged by what it says once the mouse runs through it: a receiver left waiting beside the
// cable is not read and offers nothing; when the cable goes while the cable's prompt is open, the receiver's
// old firmware is offered next, by the version it reports now.
TEST_F(FirmwarePrompts, TheReceiverIsOfferedByWhatItSaysOnceTheMouseRunsThroughIt)
{
    m_window.whileOpen = [this] {
        m_bus->unplug("mouse");
        Pass();
    };
    PlugMouse(0x0105, 0x0100);
    EXPECT_EQ((std::vector<int>{kCable, kReceiver}), m_window.prompts);

    // Back on the cable and off it again: the receiver, there all the while, is not offered again.
    m_mouse->setVersions(0x0109, 0x0100);
    m_bus->plug("mouse");
    PassAndCheck();
    m_bus->unplug("mouse");
    PassAndCheck();
    EXPECT_EQ((std::vector<int>{kCable, kReceiver}), m_window.prompts);
}

}  // namespace
