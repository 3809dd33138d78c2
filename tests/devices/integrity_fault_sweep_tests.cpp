// The integrity sweep: for the keyboard and the mouse page, by cable and by receiver, each read the page makes
// when it connects is refused (or answered late) by the simulated device; then each user action that writes runs
// as the main window runs it. Whatever the action reports, the device's memory holds per area either what it
// held before or what the same action writes after a clean connect, a write is reported done only when the device
// holds exactly that, and the profile's key list never takes what a failed read left behind. (The profile's custom
// colours after a failed colour read: custom_colour_tests.)
#include "KeyboardPageFixture.h"  // file helpers, PumpUntil

#include "devices/TolvarenKeyboardDevice.h"
#include "devices/TolvarenMouseDevice.h"
#include "link/DeviceAction.h"
#include "link/JsonFile.h"
#include "sim/ModelCatalog.h"
#include "sim/ScopedBus.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kKeyboardModel = 5;
constexpr int kMouseModel = 7;
constexpr uint8_t kCustomColourMode = 19;
constexpr int kKeyboardKeyA = 64;
constexpr int kMouseFourthButton = 3;
const wchar_t kProfileName[] = L"sweep-profile";
const wchar_t kOtherProfileName[] = L"sweep-other";

enum class PageKind { Keyboard, Mouse };

const char* NameOf(PageKind kind) { return kind == PageKind::Keyboard ? "keyboard" : "mouse"; }

// The device memory an action may change, with the part of it the sweep compares.
struct Area {
    const char* name;
    sim::MemoryArea area;
    size_t length;
};

const Area kAreas[] = {
    {"settings", sim::MemoryArea::Settings, 512},
    {"keyfunctions", sim::MemoryArea::KeyFunctions, 1024},
    {"colors", sim::MemoryArea::CustomColors, 8 * 512},
    {"macros", sim::MemoryArea::Macros, 16 * 128},
};

using Memory = std::map<std::string, sim::Bytes>;

// One page with its simulated product on an in-process bus, its own data folder and the shipped default profile.
class Rig {
public:
    Rig(PageKind kind, bool receiver) : m_kind(kind)
    {
        static int counter = 0;
        m_folderName = L"KestroSweep_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
        if (kind == PageKind::Keyboard) {
            auto keyboard = std::make_unique<CTolvarenKeyboardDevice>();
            keyboard->SetKeyCount(170);
            keyboard->SetLedCount(170);
            m_keyboard = keyboard.get();
            m_page = std::move(keyboard);
        } else {
            auto mouse = std::make_unique<CTolvarenMouseDevice>();
            m_mouse = mouse.get();
            m_page = std::move(mouse);
        }
        m_page->SetDataFolderName(m_folderName.c_str());
        m_page->SetProfileName(kProfileName);
        m_page->SetLightConfigName(L"obrec_light");

        wchar_t testData[MAX_PATH] = {};
        GetEnvironmentVariableW(L"KESTRO_TEST_DATA", testData, MAX_PATH);
        const wchar_t* defaults = kind == PageKind::Keyboard ? L"5820 QX.Json" : L"T4416.Json";
        m_defaults = ReadWholeFile(std::wstring(testData) + L"\\..\\DefaultData\\" + defaults);
        CreateDirectoryW(CTolvarenUSBDevice::GetDefaultDataFolder().c_str(), nullptr);
        WriteWholeFile(m_page->GetDefaultProfilePath(), m_defaults);
        CreateDirectoryW(m_page->GetUserDataFolder().c_str(), nullptr);

        m_bus = std::make_unique<sim::ScopedBus>();
        sim::ProductConfig config;
        config.kind = kind == PageKind::Keyboard ? sim::ProductKind::Keyboard : sim::ProductKind::Mouse;
        config.model = kind == PageKind::Keyboard ? kKeyboardModel : kMouseModel;
        m_product = (*m_bus)->addProduct("product", config);
        const sim::ModelInfo* info = sim::findModel(config.model);
        DeviceInterfaceInfo wired{};
        wired.productId = info->productId;
        wired.deviceKind = kind == PageKind::Keyboard ? kKindKeyboard : 2;
        DeviceInterfaceInfo viaReceiver{};
        viaReceiver.productId = info->receiverProductId;
        m_page->SetWiredInterface(wired);
        m_page->SetReceiverInterface(viaReceiver);
        m_page->SetModelIndex(config.model);
        if (kind == PageKind::Keyboard) {
            // In light mode 19 the connect reads the custom colours too, and the colour action writes them; the
            // user's colours are in the keyboard's first group.
            m_product->write(sim::MemoryArea::Settings, 1, sim::Bytes{kCustomColourMode});
            m_product->write(sim::MemoryArea::CustomColors, 0, sim::Bytes(3 * 125, 0x5A));
        }

        DeviceCommandChannel& channel = m_page->CommandChannel();
        const auto device = receiver ? m_product->receiver() : m_product->cable();
        HidDevice& side = receiver ? channel.ReceiverDevice() : channel.WiredDevice();
        m_opened = side.Open(CommandInterfacePath(device).c_str(), true, true, true, false);
        channel.SetConnectionMode(receiver ? DeviceCommandChannel::kReceiverMode : DeviceCommandChannel::kWiredMode);
        channel.SetConnected(true);
    }

    ~Rig()
    {
        const std::wstring userFolder = m_page->GetUserDataFolder();
        DeleteFileW(m_page->GetDefaultProfilePath().c_str());
        m_page.reset();
        m_bus.reset();
        RemoveFolderWithFiles(userFolder);
    }

    bool Opened() const { return m_opened; }
    PageKind Kind() const { return m_kind; }
    CTolvarenUSBDevice& Page() { return *m_page; }
    CTolvarenKeyboardDevice* Keyboard() { return m_keyboard; }
    CTolvarenMouseDevice* Mouse() { return m_mouse; }
    sim::CommandProduct& Product() { return *m_product; }
    const std::string& DefaultProfileText() const { return m_defaults; }
    std::wstring Folder() const { return m_page->GetUserDataFolder(); }
    std::wstring ProfilePath(const wchar_t* name) const { return Folder() + name + L".Json"; }

    Memory Snapshot()
    {
        Memory memory;
        for (const Area& area : kAreas) memory[area.name] = m_product->read(area.area, 0, area.length);
        return memory;
    }

    Json::Value Entry() { return ReadJsonFile(ProfilePath(kProfileName).c_str())["Device"][0u]; }

    std::vector<KeyAssignmentEntry> Keys()
    {
        return m_keyboard != nullptr ? m_keyboard->GetKeyAssignments() : m_mouse->GetKeyAssignments();
    }
    void SetKeys(std::vector<KeyAssignmentEntry> keys)
    {
        if (m_keyboard != nullptr)
            m_keyboard->SetKeyAssignments(std::move(keys));
        else
            m_mouse->SetKeyAssignments(std::move(keys));
    }

private:
    PageKind m_kind;
    std::wstring m_folderName;
    std::string m_defaults;
    std::unique_ptr<CTolvarenUSBDevice> m_page;
    CTolvarenKeyboardDevice* m_keyboard = nullptr;
    CTolvarenMouseDevice* m_mouse = nullptr;
    std::unique_ptr<sim::ScopedBus> m_bus;
    std::shared_ptr<sim::CommandProduct> m_product;
    bool m_opened = false;
};

// ---- the user's actions, each as the main window runs it; true when it reported every write done ----

void SetFunction(KeyFunction& function, uint8_t type, uint8_t code, uint8_t parameter)
{
    function.type = type;
    function.code = code;
    function.parameter = parameter;
}

// The macro upload step and the key table, as after a key save; keys whose macros did not go are not written.
bool WriteMacrosAndKeys(CTolvarenUSBDevice& page)
{
    return page.WriteMacros(page.CollectAssignedMacros()) == 0 && page.WriteCurrentKeyTable(0) == 1;
}

bool ChangeOption(Rig& rig)
{
    if (CTolvarenKeyboardDevice* keyboard = rig.Keyboard()) {
        KeyboardSystemSettings settings = keyboard->GetSystemSettings();
        settings.pollingRate = static_cast<uint16_t>((settings.pollingRate + 1) % 4);
        keyboard->SetSystemSettings(settings);
    } else {
        MouseSystemSettings settings = rig.Mouse()->GetSystemSettings();
        settings.lod = settings.lod == 0 ? 1 : 0;
        rig.Mouse()->SetSystemSettings(settings);
    }
    rig.Page().SaveProfile();
    return rig.Page().WriteSettingsBlock(0, 0, 1, 0, 0) == 1;
}

bool SaveKey(Rig& rig)
{
    std::vector<KeyAssignmentEntry> keys = rig.Keys();
    const size_t key = rig.Kind() == PageKind::Keyboard ? kKeyboardKeyA : kMouseFourthButton;
    if (key >= keys.size()) return false;
    // Key A types B; the mouse's fourth button takes the fifth one's function.
    SetFunction(keys[key].current, rig.Kind() == PageKind::Keyboard ? 0x20 : 0x10,
                rig.Kind() == PageKind::Keyboard ? 0x05 : 0x08, 0);
    rig.SetKeys(keys);
    const bool written = WriteMacrosAndKeys(rig.Page());
    rig.Page().SaveProfile();
    return written;
}

bool UploadMacro(Rig& rig)
{
    Json::Value config;
    config["MacroInfo"][0u]["MacroName"] = "sweep";
    config["MacroInfo"][0u]["Guid"] = "sweepmacro";
    Json::Value events(Json::arrayValue);
    for (const char* action : {"down", "up"}) {
        Json::Value event;
        event["Action"] = action;
        event["Type"] = 1;
        event["Button"] = 4;
        event["Delay"] = "20";
        events.append(event);
    }
    Json::Value macro;
    macro["Events"] = events;
    WriteJsonFile((rig.Folder() + L"macro.config").c_str(), config);
    WriteJsonFile((rig.Folder() + L"sweepmacro.mac").c_str(), macro);
    std::vector<KeyAssignmentEntry> keys = rig.Keys();
    const size_t key = rig.Kind() == PageKind::Keyboard ? kKeyboardKeyA : kMouseFourthButton;
    if (key >= keys.size()) return false;
    SetFunction(keys[key].current, 0x70, 0, 1);  // macro 0, run once
    rig.SetKeys(keys);
    const bool written = WriteMacrosAndKeys(rig.Page());
    rig.Page().SaveProfile();
    return written;
}

// The page switches to another profile whose settings and one key differ, as ApplySelectedProfile does.
bool SelectProfile(Rig& rig)
{
    Json::Value other = ReadJsonFile(rig.Page().GetDefaultProfilePath().c_str());
    Json::Value& entry = other["Device"][0u];
    if (rig.Kind() == PageKind::Keyboard)
        entry["SystemStages"]["PollingRate"] = 2;
    else
        entry["SystemStages"]["Lod"] = 1;
    WriteJsonFile(rig.ProfilePath(kOtherProfileName).c_str(), other);
    CTolvarenUSBDevice& page = rig.Page();
    page.SetProfileName(kOtherProfileName);
    page.LoadProfile();
    page.ResetStaleMacroKeys();
    if (page.WriteSettingsBlock(0, 0, 1, 0, 0) != 1) return false;
    return WriteMacrosAndKeys(page);
}

// The profile panel's reset: the selected profile's file takes the defaults, then the page writes them.
bool ResetProfile(Rig& rig)
{
    WriteWholeFile(rig.ProfilePath(kProfileName), rig.DefaultProfileText());
    CTolvarenUSBDevice& page = rig.Page();
    page.LoadProfile();
    if (page.WriteSettingsBlock(0, 0, 1, 0, 0) != 1) return false;
    if (!WriteMacrosAndKeys(page)) return false;
    if (CTolvarenKeyboardDevice* keyboard = rig.Keyboard()) return keyboard->UploadCustomLightColors() == 1;
    return true;
}

bool RestoreDefaults(Rig& rig)
{
    CTolvarenUSBDevice& page = rig.Page();
    return page.RestoreDefaultProfile() == 1 && page.WriteCurrentKeyTable(0) == 1 &&
           page.WriteSettingsBlock(0, 0, 1, 0, 0) == 1;
}

// The user picks the custom-colour mode and a colour, then fills every key with it.
bool PaintCustomColours(Rig& rig)
{
    CTolvarenKeyboardDevice* keyboard = rig.Keyboard();
    if (keyboard == nullptr) return true;
    LightInfo light = keyboard->GetLightInfo();
    light.mode = kCustomColourMode;
    light.red = 10;
    light.green = 200;
    light.blue = 30;
    keyboard->SetLightInfo(light);
    keyboard->SaveProfile();
    if (keyboard->WriteSettingsBlock(0, 0, 1, 0, 0) != 1) return false;
    return keyboard->FillAllLeds(true) == 1;
}

struct Action {
    const char* name;
    std::function<bool(Rig&)> run;
};

const Action kActions[] = {
    {"option change", ChangeOption}, {"key save", SaveKey},           {"macro upload", UploadMacro},
    {"profile select", SelectProfile}, {"profile reset", ResetProfile}, {"default", RestoreDefaults},
    {"custom colour", PaintCustomColours},
};

// ---- the connect reads and how they fail ----

struct ConnectRead {
    const char* name;
    uint8_t command;
    bool keyboardOnly;
};

const ConnectRead kReads[] = {
    {"device information", 0x03, false}, {"key codes", 0x07, false}, {"key-LED map", 0x1B, true},
    {"key functions", 0x08, false},      {"settings block", 0x05, false}, {"custom colours", 0x0A, true},
};

enum class Failure { Refused, Late };

sim::CommandFault FaultFor(const ConnectRead& read, Failure failure, bool receiver)
{
    sim::CommandFault fault;
    fault.command = read.command;
    if (failure == Failure::Refused) {
        fault.kind = sim::CommandFault::Kind::Status;
        fault.value = 0xFF;
    } else {
        // Later than one read's wait: the first attempt gives up, the retry may take the late answer.
        fault.kind = sim::CommandFault::Kind::LateReply;
        fault.delayMs = receiver ? 2100 : 1100;
        fault.times = 1;
    }
    return fault;
}

struct Outcome {
    bool written = false;
    Memory initial;  // before the connect
    Memory before;   // after the connect, before the action
    Memory after;
    Json::Value profile;
};

// Keys the profile lost: no function (0) where the key has one by default.
int LostKeys(const Json::Value& entry)
{
    int lost = 0;
    for (const Json::Value& key : entry["KeyList"])
        if (key["Assignment"].asInt() == 0 && key["DefaultAssignment"].asInt() != 0) ++lost;
    return lost;
}

Outcome RunAction(PageKind kind, bool receiver, const Action& action, const sim::CommandFault* fault)
{
    Rig rig(kind, receiver);
    EXPECT_TRUE(rig.Opened());
    Outcome outcome;
    outcome.initial = rig.Snapshot();
    if (fault != nullptr) rig.Product().addFault(*fault);
    rig.Page().OnConnected();
    rig.Product().clearFaults();
    outcome.before = rig.Snapshot();
    outcome.written = action.run(rig);
    outcome.after = rig.Snapshot();
    outcome.profile = rig.Entry();
    return outcome;
}

void ExpectNoLoss(const Outcome& faulted, const Outcome& clean)
{
    for (const Area& area : kAreas) {
        SCOPED_TRACE(area.name);
        const sim::Bytes& after = faulted.after.at(area.name);
        const bool unchanged = after == faulted.initial.at(area.name);
        const bool asClean = after == clean.after.at(area.name);
        // Every area holds what it held, or what the action writes when nothing went wrong.
        EXPECT_TRUE(unchanged || asClean);
        // Done is said only of a device that holds what the action meant.
        if (faulted.written) {
            EXPECT_TRUE(asClean);
        }
    }
    // The profile's keys are the user's: a read that failed never puts its leftovers there.
    EXPECT_LE(LostKeys(faulted.profile), LostKeys(clean.profile));
}

class IntegritySweep : public ::testing::TestWithParam<std::tuple<PageKind, bool>> {};

TEST_P(IntegritySweep, RefusedConnectReadsLoseNothingAndEveryFailedWriteIsReported)
{
    const PageKind kind = std::get<0>(GetParam());
    const bool receiver = std::get<1>(GetParam());
    for (const Action& action : kActions) {
        SCOPED_TRACE(action.name);
        const Outcome clean = RunAction(kind, receiver, action, nullptr);
        // The sweep means something only where the action writes after a clean connect (the mouse has no custom
        // colours).
        const std::string name = action.name;
        EXPECT_TRUE(clean.written);
        if (clean.written && (kind == PageKind::Keyboard || name != "custom colour")) {
            EXPECT_NE(clean.before, clean.after);
        }
        for (const ConnectRead& read : kReads) {
            if (read.keyboardOnly && kind != PageKind::Keyboard) continue;
            SCOPED_TRACE(read.name);
            const sim::CommandFault fault = FaultFor(read, Failure::Refused, receiver);
            ExpectNoLoss(RunAction(kind, receiver, action, &fault), clean);
        }
    }
}

// A late answer costs a read's whole wait, so each read is delayed once, before the action that writes most.
TEST_P(IntegritySweep, LateConnectReadsLoseNothing)
{
    const PageKind kind = std::get<0>(GetParam());
    const bool receiver = std::get<1>(GetParam());
    const Action& action = kActions[3];  // profile select: settings, macros and keys
    const Outcome clean = RunAction(kind, receiver, action, nullptr);
    for (const ConnectRead& read : kReads) {
        if (read.keyboardOnly && kind != PageKind::Keyboard) continue;
        SCOPED_TRACE(read.name);
        const sim::CommandFault fault = FaultFor(read, Failure::Late, receiver);
        ExpectNoLoss(RunAction(kind, receiver, action, &fault), clean);
    }
}

int CommandRequests(const sim::ProductCounters& counters)
{
    constexpr int kLightFrameCommand = 0x12;  // the light thread's frames go on beside the action
    int requests = 0;
    for (const auto& [command, count] : counters.requests)
        if (command != kLightFrameCommand) requests += count;
    return requests;
}

// A device that falls silent after the connect, by not answering or by never taking a write: the action's
// first exchange waits out its own time-outs and retries, the action sends nothing more, reports its writes as
// not done and leaves the device's memory as it was; the page's channel says the device does not answer until
// the next action gets its answers.
TEST_P(IntegritySweep, DeviceThatFallsSilentCostsOneExchangePerAction)
{
    const PageKind kind = std::get<0>(GetParam());
    const bool receiver = std::get<1>(GetParam());
    const Action& action = kActions[3];  // profile select: settings, macros and keys
    constexpr int kAttemptsOfOneExchange = 4;
    for (const sim::CommandFault::Kind silence : {sim::CommandFault::Kind::NoReply, sim::CommandFault::Kind::WriteStall}) {
        SCOPED_TRACE(silence == sim::CommandFault::Kind::NoReply ? "no reply" : "write stall");
        Rig rig(kind, receiver);
        ASSERT_TRUE(rig.Opened());
        rig.Page().OnConnected();
        const Memory before = rig.Snapshot();
        const int requestsBefore = CommandRequests(rig.Product().counters());
        sim::CommandFault fault;
        fault.kind = silence;
        rig.Product().addFault(fault);
        {
            DeviceActionScope silentAction;
            EXPECT_FALSE(action.run(rig));
        }
        EXPECT_LE(CommandRequests(rig.Product().counters()) - requestsBefore, kAttemptsOfOneExchange);
        EXPECT_EQ(rig.Snapshot(), before);
        EXPECT_FALSE(rig.Page().CommandChannel().IsAnswering());

        rig.Product().clearFaults();
        {
            DeviceActionScope nextAction;
            EXPECT_TRUE(action.run(rig));
        }
        EXPECT_TRUE(rig.Page().CommandChannel().IsAnswering());
    }
}

std::string RowName(const ::testing::TestParamInfo<std::tuple<PageKind, bool>>& info)
{
    return std::string(NameOf(std::get<0>(info.param))) + (std::get<1>(info.param) ? "ByReceiver" : "ByCable");
}

INSTANTIATE_TEST_SUITE_P(Pages, IntegritySweep,
                         ::testing::Combine(::testing::Values(PageKind::Keyboard, PageKind::Mouse),
                                            ::testing::Bool()),
                         RowName);

}  // namespace
