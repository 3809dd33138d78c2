// The integrity sweep: for every device page (keyboard and mouse by cable and by receiver, mouse pad, headset),
// each read the page makes of its device is refused (or answered late; one whose answer the page does not use,
// withheld) by the simulated device, whose memory
// holds distinct non-zero bytes wherever no page interprets them; then each user action that writes runs as
// the main window runs it. Every row shows its fault fired. Whatever the action reports, the device's memory
// holds per area either what it held before or what the same action writes after a clean connect, a write is
// reported done only when the device holds exactly that, and every value of the profile file is either the
// clean run's or the one it held before (a failed read never puts its leftovers there). (The profile's custom
// colours after a failed colour read: custom_colour_tests; the user told through the main window:
// write_failure_told_tests.)
#include "IntegrityRig.h"

#include "DeviceInfoNotices.h"

#include "devices/KeyTableImage.h"
#include "link/DeviceAction.h"
#include "link/PrivateMessages.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceTabTimers.h"
#include "tests/link/MessageOnlyWindow.h"
#include "tests/link/UserFileFaults.h"
#include "tests/panels/devicetab/FireTabTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace integrity;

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

bool WriteLight(CTolvarenUSBDevice& page) { return page.WriteSettingsBlock(0, 0, 1, 0, 0) == 1; }

// The page's light setting changed as the main window's light forwarders change it.
bool ChangeLight(CTolvarenUSBDevice& page, const std::function<void(LightInfo&)>& change)
{
    LightInfo light = page.CurrentLightInfo();
    change(light);
    uint32_t words[4] = {};
    std::memcpy(words, &light, sizeof(light));
    page.SetLightInfo(words[0], words[1], words[2], words[3]);
    page.SaveProfile();
    page.ApplyProfileLighting();
    return WriteLight(page);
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
    return WriteLight(rig.Page());
}

// Brightness one step down, the colour and the direction changed.
bool ChangeLightSetting(Rig& rig)
{
    return ChangeLight(rig.Page(), [](LightInfo& light) {
        light.brightness = static_cast<uint8_t>(light.brightness == 0 ? 1 : light.brightness - 1);
        light.red = 0x12;
        light.green = 0x34;
        light.blue = 0x56;
        light.direction = static_cast<uint8_t>(light.direction == 0 ? 1 : 0);
    });
}

bool SaveKey(Rig& rig)
{
    std::vector<KeyAssignmentEntry> keys = rig.Keys();
    if (rig.UserKey() >= keys.size()) return false;
    // Key A types B; the mouse's fourth button takes the fifth one's function.
    SetFunction(keys[rig.UserKey()].current, rig.Kind() == PageKind::Keyboard ? 0x20 : 0x10,
                rig.Kind() == PageKind::Keyboard ? 0x05 : 0x08, 0);
    rig.SetKeys(keys);
    const bool written = WriteMacrosAndKeys(rig.Page());
    rig.Page().SaveProfile();
    return written;
}

void WriteMacroFiles(Rig& rig, const std::vector<const char*>& names)
{
    Json::Value config;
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
    for (const char* name : names) {
        Json::Value entry;
        entry["MacroName"] = name;
        entry["Guid"] = name;
        config["MacroInfo"].append(entry);
        WriteJsonFile((rig.Folder() + std::wstring(name, name + std::strlen(name)) + L".mac").c_str(), macro);
    }
    WriteJsonFile((rig.Folder() + L"macro.config").c_str(), config);
}

// The user's key plays macro `macro` once; the macros and the keys go to the device.
bool PlayMacroOnKey(Rig& rig, uint8_t macro)
{
    std::vector<KeyAssignmentEntry> keys = rig.Keys();
    if (rig.UserKey() >= keys.size()) return false;
    SetFunction(keys[rig.UserKey()].current, 0x70, macro, 1);
    rig.SetKeys(keys);
    const bool written = WriteMacrosAndKeys(rig.Page());
    rig.Page().SaveProfile();
    return written;
}

bool UploadMacro(Rig& rig)
{
    WriteMacroFiles(rig, {"sweepmacro"});
    return PlayMacroOnKey(rig, 0);
}

// Two macros, the user's key plays the second; the first is deleted, so the key's macro becomes the first and
// the key save runs as the delete handler runs it.
bool DeleteMacro(Rig& rig)
{
    WriteMacroFiles(rig, {"sweepfirst", "sweepsecond"});
    std::vector<KeyAssignmentEntry> keys = rig.Keys();
    if (rig.UserKey() >= keys.size()) return false;
    SetFunction(keys[rig.UserKey()].current, 0x70, 1, 1);
    rig.SetKeys(keys);
    rig.Page().SaveProfile();
    WriteMacroFiles(rig, {"sweepsecond"});
    return PlayMacroOnKey(rig, 0);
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
    if (!WriteLight(page)) return false;
    return WriteMacrosAndKeys(page);
}

// The profile panel's reset: the selected profile's file takes the defaults, then the page writes them.
bool ResetProfile(Rig& rig)
{
    WriteWholeFile(rig.ProfilePath(kProfileName), rig.DefaultProfileText());
    CTolvarenUSBDevice& page = rig.Page();
    page.LoadProfile();
    if (!WriteLight(page)) return false;
    if (!HasKeys(rig.Kind())) return true;
    if (!WriteMacrosAndKeys(page)) return false;
    if (CTolvarenKeyboardDevice* keyboard = rig.Keyboard()) return keyboard->UploadCustomLightColors() == 1;
    return true;
}

// The key page's reset of every button: the profile takes the default key list, then the keys go.
bool ResetAllButtons(Rig& rig)
{
    Json::Value profile = ReadJsonFile(rig.ProfilePath(kProfileName).c_str());
    const Json::Value defaults = ReadJsonFile(rig.Page().GetDefaultProfilePath().c_str());
    profile["Device"][0u]["KeyList"] = defaults["Device"][0u]["KeyList"];
    WriteJsonFile(rig.ProfilePath(kProfileName).c_str(), profile);
    rig.Page().LoadProfile();
    return WriteMacrosAndKeys(rig.Page());
}

bool RestoreDefaults(Rig& rig)
{
    CTolvarenUSBDevice& page = rig.Page();
    if (page.RestoreDefaultProfile() != 1) return false;
    if (HasKeys(rig.Kind()) && page.WriteCurrentKeyTable(0) != 1) return false;
    return WriteLight(page);
}

// The colour actions start from the user's profile in the custom-colour mode (see CustomColourProfile).
// The user fills every key with the profile's colour...
bool FillCustomColours(Rig& rig) { return rig.Keyboard()->FillAllLeds(true) == 1; }

// ... or paints one key with it.
bool PaintKey(Rig& rig) { return rig.Keyboard()->PaintCustomKeyColour(kKeyboardKeyA) == 1; }

// ... or selects the second colour group, as OnCustomLightModeSelect does.
bool SelectColourGroup(Rig& rig)
{
    CTolvarenKeyboardDevice& keyboard = *rig.Keyboard();
    keyboard.SelectCustomLightGroup(1);
    LightInfo light = keyboard.CurrentLightInfo();
    light.customGroup = 1;
    uint32_t words[4] = {};
    std::memcpy(words, &light, sizeof(light));
    keyboard.SetLightInfo(words[0], words[1], words[2], words[3]);
    keyboard.SaveProfile();
    const bool settings = WriteLight(keyboard);
    const bool colours = keyboard.ReloadCustomLightColors() == 1;
    return settings && colours;
}

// The recoil editor's upload of the four guns the program ships.
bool UploadRecoil(Rig& rig)
{
    for (int gun = 0; gun < 4; ++gun) {
        const std::wstring name = L"ShootData_" + std::to_wstring(gun) + L".Shoot";
        WriteWholeFile(rig.Folder() + name, ReadWholeFile(ShippedDataFolder() + name));
    }
    return rig.Mouse()->UploadShootData() == 1;
}

// The profile values an action owns, by the start of their place ("#" stands for the user's key).
using Owned = std::vector<std::string>;
const Owned kOwnsOptions{"/SystemStages/"};
const Owned kOwnsLight{"/LightInfo/"};
const Owned kOwnsKey{"/KeyList/#/"};
const Owned kOwnsKeys{"/KeyList/"};
const Owned kOwnsColours{"/CustomLightMode", "/LightInfo/"};

struct Action {
    const char* name;
    unsigned pages;
    std::function<bool(Rig&)> run;
    Owned owns;
    bool customColours = false;  // the user's profile is in the custom-colour mode before the connect
    std::function<void(Rig&)> prepare = nullptr;  // the device as the user left it, before the connect
};

// The device holds a key function the user gave it earlier, other than the one the key has by default.
void KeyChangedEarlier(Rig& rig)
{
    constexpr size_t kChangedSlot = 2;
    rig.Product().write(sim::MemoryArea::KeyFunctions, 3 * kChangedSlot,
                        rig.Kind() == PageKind::Keyboard ? sim::Bytes{0x20, 0x2C, 0x00} : sim::Bytes{0x10, 0x10, 0x00});
}

const Action kActions[] = {
    {"option change", kKeyPages, ChangeOption, kOwnsOptions},
    {"light change", kMouse | kPadPages, ChangeLightSetting, kOwnsLight},
    {"key save", kKeyPages, SaveKey, kOwnsKey},
    {"macro upload", kKeyPages, UploadMacro, kOwnsKey},
    {"macro delete", kKeyPages, DeleteMacro, kOwnsKey},
    {"reset all buttons", kKeyPages, ResetAllButtons, kOwnsKeys, false, KeyChangedEarlier},
    {"profile select", kKeyPages, SelectProfile, {}},
    {"profile reset", kKeyPages | kPadPages, ResetProfile, {}},
    {"default", kKeyPages | kPadPages, RestoreDefaults, {}},
    {"custom colour fill", kKeyboard, FillCustomColours, kOwnsColours, true},
    {"key paint", kKeyboard, PaintKey, kOwnsColours, true},
    {"group select", kKeyboard, SelectColourGroup, kOwnsColours, true},
    {"recoil upload", kMouse, UploadRecoil, {}},
};
const Action& kProfileSelect = kActions[6];

// ---- the reads and how they fail ----

struct PageRead {
    const char* name;
    uint8_t command;
    unsigned pages;
};

// The keyboard and mouse read at connect; the mouse pad its information block at connect, and both it and the
// headset their settings block before the first write of each connect.
const PageRead kReads[] = {
    {"device information", 0x03, kKeyPages | kPad}, {"key codes", 0x07, kKeyPages}, {"key-LED map", 0x1B, kKeyboard},
    {"key functions", 0x08, kKeyPages},             {"settings block", 0x05, kKeyPages | kPadPages},
    {"custom colours", 0x0A, kKeyboard},
};

// Reads whose answer the page keeps but does not use: the mouse's identity at its connect.
const PageRead kIgnoredReads[] = {{"device id", 0x30, kMouse}};

enum class Failure { Refused, Late, Unanswered };

sim::CommandFault FaultFor(const PageRead& read, Failure failure, bool receiver)
{
    sim::CommandFault fault;
    fault.command = read.command;
    if (failure == Failure::Refused) {
        fault.kind = sim::CommandFault::Kind::Status;
        fault.value = 0xFF;
    } else if (failure == Failure::Unanswered) {
        fault.kind = sim::CommandFault::Kind::NoReply;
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
    sim::ProductCounters counters;  // after the action
};

// The user's profile before the connect: the shipped defaults; for the colour actions the profile as a clean
// connect in the custom-colour mode left it, so that it holds the keyboard's colours and light as the user last
// saw them and only a failed read can make the two differ.
Json::Value UserProfile(PageKind kind, bool receiver, const Action& action)
{
    Json::Value profile = ReadJsonFile((ShippedDataFolder() + DefaultProfileName(kind)).c_str());
    if (!action.customColours) return profile;
    static std::map<std::pair<PageKind, bool>, Json::Value> synced;
    const auto known = synced.find({kind, receiver});
    if (known != synced.end()) return known->second;
    Json::Value& light = profile["Device"][0u]["LightInfo"];
    light["SelectItem"] = kCustomColourMode;
    light["MultiColor"] = 0;
    Rig rig(kind, receiver);
    EXPECT_TRUE(rig.Opened());
    WriteJsonFile(rig.ProfilePath(kProfileName).c_str(), profile);
    rig.Page().OnConnected();
    const Json::Value connected = ReadJsonFile(rig.ProfilePath(kProfileName).c_str());
    EXPECT_EQ(kCustomColourMode, connected["Device"][0u]["LightInfo"]["SelectItem"].asInt());
    synced[{kind, receiver}] = connected;
    return connected;
}

Outcome RunAction(PageKind kind, bool receiver, const Action& action, const sim::CommandFault* fault)
{
    Rig rig(kind, receiver);
    EXPECT_TRUE(rig.Opened());
    if (action.customColours) WriteJsonFile(rig.ProfilePath(kProfileName).c_str(), UserProfile(kind, receiver, action));
    if (action.prepare) action.prepare(rig);
    Outcome outcome;
    outcome.initial = rig.Snapshot();
    if (fault != nullptr) rig.Product().addFault(*fault);
    {
        DeviceActionScope connect;  // as the device tab's connect timer
        rig.Page().OnConnected();
    }
    // The keyboard and mouse read their blocks as they connect; the mouse pad and headset read their settings
    // block for the action's write, so its fault stays.
    if (HasKeys(kind)) rig.Product().clearFaults();
    outcome.before = rig.Snapshot();
    {
        DeviceActionScope user;  // as the main window's handler
        outcome.written = action.run(rig);
    }
    rig.Product().clearFaults();
    outcome.after = rig.Snapshot();
    outcome.profile = rig.Entry();
    outcome.counters = rig.Product().counters();
    return outcome;
}

// Every value of the profile file by its place in the document.
void Flatten(const Json::Value& value, const std::string& at, std::map<std::string, std::string>& values)
{
    if (value.isObject()) {
        for (const std::string& name : value.getMemberNames()) Flatten(value[name], at + "/" + name, values);
    } else if (value.isArray()) {
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) Flatten(value[i], at + "/" + std::to_string(i), values);
    } else {
        values[at] = value.toStyledString();
    }
}

std::map<std::string, std::string> Flattened(const Json::Value& value)
{
    std::map<std::string, std::string> values;
    Flatten(value, "", values);
    return values;
}

bool OwnedBy(const Action& action, PageKind kind, const std::string& at)
{
    const std::string key = std::to_string(kind == PageKind::Keyboard ? kKeyboardKeyA : kMouseFourthButton);
    for (std::string start : action.owns) {
        const size_t mark = start.find('#');
        if (mark != std::string::npos) start.replace(mark, 1, key);
        if (at.compare(0, start.size(), start) == 0) return true;
    }
    return false;
}

// A custom colour the user's file did not hold is stored as black when the profile is asked for its group (the
// profile's own fill for a missing colour): after a colour read that did not happen the group stays black where the
// clean run has the keyboard's colours.
bool FilledAsMissingColour(const std::string& at, const std::string& value,
                           const std::map<std::string, std::string>& userValues)
{
    static const std::string kColours = "/CustomLightMode/LightColorInfo/";
    return at.compare(0, kColours.size(), kColours) == 0 && value == "0\n" && userValues.count(at) == 0;
}

void ExpectNoLoss(const Action& action, PageKind kind, const Outcome& faulted, const Outcome& clean,
                  const Json::Value& userEntry)
{
    for (const Area& area : kAreas) {
        SCOPED_TRACE(area.name);
        const sim::Bytes& after = faulted.after.at(area.name);
        const bool unchanged = after == faulted.initial.at(area.name);
        const bool asClean = after == clean.after.at(area.name);
        const bool asCleanConnect = after == clean.before.at(area.name);
        // Every area holds what it held, what a clean connect leaves there (its writes come from the user's
        // profile), or what the action writes when nothing went wrong.
        EXPECT_TRUE(unchanged || asCleanConnect || asClean);
        // Done is said only of a device that holds what the action meant.
        if (faulted.written) {
            EXPECT_TRUE(asClean);
        }
    }
    // Byte for byte, every value of the profile but those the action sets is the clean run's (what the
    // device's blocks gave) or the user's (the file's before the connect): a read that failed never leaves its
    // buffer there.
    const auto faultedValues = Flattened(faulted.profile);
    const auto cleanValues = Flattened(clean.profile);
    const auto userValues = Flattened(userEntry);
    for (const auto& [at, value] : faultedValues) {
        if (OwnedBy(action, kind, at)) continue;
        const auto asClean = cleanValues.find(at);
        const auto asUser = userValues.find(at);
        const bool fromClean = asClean != cleanValues.end() && asClean->second == value;
        const bool fromUser = asUser != userValues.end() && asUser->second == value;
        EXPECT_TRUE(fromClean || fromUser || FilledAsMissingColour(at, value, userValues)) << at << " = " << value;
    }
    // Nothing the user's file held is lost.
    for (const auto& [at, value] : userValues) {
        if (!OwnedBy(action, kind, at)) {
            EXPECT_EQ(1u, faultedValues.count(at)) << at << " lost";
        }
    }
}


using Row = std::tuple<PageKind, bool>;

std::vector<Row> SweptPages()
{
    return {{PageKind::Keyboard, false}, {PageKind::Keyboard, true}, {PageKind::Mouse, false},
            {PageKind::Mouse, true},     {PageKind::MousePad, false}, {PageKind::Headset, false}};
}

class IntegritySweep : public ::testing::TestWithParam<Row> {};
class KeyPageSweep : public ::testing::TestWithParam<Row> {};

TEST_P(IntegritySweep, RefusedReadsLoseNothingAndEveryFailedWriteIsReported)
{
    const PageKind kind = std::get<0>(GetParam());
    const bool receiver = std::get<1>(GetParam());
    for (const Action& action : kActions) {
        if (!Covers(action.pages, kind)) continue;
        SCOPED_TRACE(action.name);
        const Json::Value user = UserProfile(kind, receiver, action)["Device"][0u];
        const Outcome clean = RunAction(kind, receiver, action, nullptr);
        // The sweep means something only where the action writes after a clean connect.
        EXPECT_TRUE(clean.written);
        EXPECT_NE(clean.before, clean.after);
        EXPECT_EQ(0, clean.counters.faultsTaken);
        for (const PageRead& read : kReads) {
            if (!Covers(read.pages, kind)) continue;
            SCOPED_TRACE(read.name);
            const sim::CommandFault fault = FaultFor(read, Failure::Refused, receiver);
            const Outcome faulted = RunAction(kind, receiver, action, &fault);
            // The read was made and refused.
            EXPECT_GE(faulted.counters.faultsTaken, 1);
            ExpectNoLoss(action, kind, faulted, clean, user);
        }
    }
}

// An answer the page does not use, withheld at the connect: every action then writes as after a clean connect.
TEST_P(KeyPageSweep, WithheldAnswersTheConnectIgnoresLoseNothing)
{
    const PageKind kind = std::get<0>(GetParam());
    const bool receiver = std::get<1>(GetParam());
    for (const PageRead& read : kIgnoredReads) {
        if (!Covers(read.pages, kind)) continue;
        SCOPED_TRACE(read.name);
        for (const Action& action : kActions) {
            if (!Covers(action.pages, kind)) continue;
            SCOPED_TRACE(action.name);
            const Json::Value user = UserProfile(kind, receiver, action)["Device"][0u];
            const Outcome clean = RunAction(kind, receiver, action, nullptr);
            const sim::CommandFault fault = FaultFor(read, Failure::Unanswered, receiver);
            const Outcome faulted = RunAction(kind, receiver, action, &fault);
            EXPECT_GE(faulted.counters.faultsTaken, 1);
            EXPECT_TRUE(faulted.written);
            EXPECT_EQ(clean.after, faulted.after);
            ExpectNoLoss(action, kind, faulted, clean, user);
        }
    }
}

// A late answer costs a read's whole wait, so each read is delayed once, before the action that writes most.
TEST_P(KeyPageSweep, LateConnectReadsLoseNothing)
{
    const PageKind kind = std::get<0>(GetParam());
    const bool receiver = std::get<1>(GetParam());
    const Outcome clean = RunAction(kind, receiver, kProfileSelect, nullptr);
    const Json::Value user = UserProfile(kind, receiver, kProfileSelect)["Device"][0u];
    for (const PageRead& read : kReads) {
        if (!Covers(read.pages, kind)) continue;
        SCOPED_TRACE(read.name);
        const sim::CommandFault fault = FaultFor(read, Failure::Late, receiver);
        const Outcome faulted = RunAction(kind, receiver, kProfileSelect, &fault);
        // The answer came after the first wait for it ran out; the page still took it, so the action ends
        // exactly as after a clean connect.
        EXPECT_EQ(1, faulted.counters.faultsTaken);
        EXPECT_EQ(clean.after, faulted.after);
        EXPECT_EQ(Flattened(clean.profile), Flattened(faulted.profile));
        ExpectNoLoss(kProfileSelect, kind, faulted, clean, user);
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
TEST_P(KeyPageSweep, DeviceThatFallsSilentCostsOneExchangePerAction)
{
    const PageKind kind = std::get<0>(GetParam());
    const bool receiver = std::get<1>(GetParam());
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
            EXPECT_FALSE(kProfileSelect.run(rig));
        }
        EXPECT_LE(CommandRequests(rig.Product().counters()) - requestsBefore, kAttemptsOfOneExchange);
        EXPECT_EQ(rig.Snapshot(), before);
        EXPECT_FALSE(rig.Page().CommandChannel().IsAnswering());

        rig.Product().clearFaults();
        {
            DeviceActionScope nextAction;
            EXPECT_TRUE(kProfileSelect.run(rig));
        }
        EXPECT_TRUE(rig.Page().CommandChannel().IsAnswering());
    }
}

// ---- the profile file the connect finds in a fault state ----

// The key beside the user's key plays the user's macro; the device holds it as a macro position.
size_t MacroKey(Rig& rig) { return rig.UserKey() + 1; }

struct StateOutcome {
    bool written = false;
    bool fired = false;   // the connect found the profile in its fault state
    bool kept = true;     // the file's bytes are still in it or in a kept-aside copy
    Memory initial;       // the device holding the user's profile, before the connect
    Memory after;         // after the action and a restart (the page connects again)
    Json::Value user;     // the user's entry before the connect
    Json::Value profile;  // the entry after the restart
};

// The user's profile, held by the device (its settings block, its keys and its macro); then the page connects
// with the profile file in `fault` (none: as it is), the action runs, the file's fault ends and the page connects
// again, as at the next start.
StateOutcome RunOnProfileState(PageKind kind, bool receiver, const Action& action, const FileFault* fault)
{
    Rig rig(kind, receiver);
    EXPECT_TRUE(rig.Opened());
    const std::wstring path = rig.ProfilePath(kProfileName);
    Json::Value profile = UserProfile(kind, receiver, action);
    // A direction other than the default's: the mouse keeps it in the profile, not in what it reads back.
    Json::Value& direction = profile["Device"][0u]["LightInfo"]["Fx"];
    direction = direction.asInt() == 0 ? 1 : 0;
    WriteJsonFile(path.c_str(), profile);
    if (action.prepare) action.prepare(rig);
    WriteMacroFiles(rig, {"usermacro"});
    rig.Page().OnConnected();
    std::vector<KeyAssignmentEntry> keys = rig.Keys();
    EXPECT_LT(MacroKey(rig), keys.size());
    SetFunction(keys[MacroKey(rig)].current, 0x70, 0, 1);
    rig.SetKeys(keys);
    EXPECT_TRUE(WriteMacrosAndKeys(rig.Page()));
    EXPECT_TRUE(WriteLight(rig.Page()));
    rig.Page().SaveProfile();

    StateOutcome outcome;
    outcome.user = rig.Entry();
    outcome.initial = rig.Snapshot();
    {
        RecordingFileNotices notices;
        const std::string text = ReadWholeFile(path);
        std::unique_ptr<FaultyFile> file;
        if (fault != nullptr) {
            file = std::make_unique<FaultyFile>(path, *fault, text, "[5, \"x\"]");
            EXPECT_TRUE(file->Ready());
        }
        {
            DeviceActionScope connect;
            rig.Page().OnConnected();
        }
        // Without an entry of its own the page holds the default's key there; a read-only file reads, and the
        // connect's save of what the device holds is refused.
        const bool ownKey = IsMacroFunction(rig.Keys()[MacroKey(rig)].current);
        if (fault == nullptr)
            outcome.fired = ownKey && notices.notSaved.empty();
        else if (*fault == FileFault::ReadOnly)
            outcome.fired = ownKey && !notices.notSaved.empty();
        else
            outcome.fired = !ownKey;
        {
            DeviceActionScope user;
            outcome.written = action.run(rig);
        }
        if (file != nullptr) {
            file->Release();
            outcome.kept = file->OriginalBytesKept();
        }
    }
    rig.Page().OnConnected();
    outcome.after = rig.Snapshot();
    outcome.profile = rig.Entry();
    return outcome;
}

// A profile file that has no entry of its own for the connect (missing, locked, not JSON, of another shape) or
// cannot be saved (read-only), with the user's macro on the device: each action puts on the device only what
// it held or what the user set (what the action writes for a page holding the user's profile), and after the
// next start every value of the profile is the user's, the device's or the user's change, or, where the file
// started afresh beside its kept-aside copy, the default's.
TEST_P(KeyPageSweep, ProfileWithoutAnEntryOfItsOwnPutsNothingOnTheDeviceThatItDidNotHoldOrTheUserDidNotSet)
{
    const PageKind kind = std::get<0>(GetParam());
    const bool receiver = std::get<1>(GetParam());
    const auto defaults = Flattened(ReadJsonFile((ShippedDataFolder() + DefaultProfileName(kind)).c_str())["Device"][0u]);
    for (const Action& action : kActions) {
        // The custom colours have their own sweep rows (custom_colour_tests); the panel's reset writes the
        // defaults over a file it could read (its refusals: the user-file sweep).
        if (!Covers(action.pages, kind) || action.customColours || std::string(action.name) == "profile reset") continue;
        SCOPED_TRACE(action.name);
        const StateOutcome clean = RunOnProfileState(kind, receiver, action, nullptr);
        EXPECT_TRUE(clean.fired);
        const auto cleanValues = Flattened(clean.profile);
        for (FileFault fault : kAllFileFaults) {
            SCOPED_TRACE(FaultName(fault));
            const StateOutcome faulted = RunOnProfileState(kind, receiver, action, &fault);
            EXPECT_TRUE(faulted.fired);
            EXPECT_TRUE(faulted.kept);
            for (const Area& area : kAreas) {
                SCOPED_TRACE(area.name);
                const sim::Bytes& after = faulted.after.at(area.name);
                const bool asClean = after == clean.after.at(area.name);
                EXPECT_TRUE(after == faulted.initial.at(area.name) || asClean);
                // Done is said only of a device that holds what the action meant. (The reset-all helper writes
                // the file without the product's check: on a read-only file it sends the keys the page holds; the
                // product's refusal is in the user-file sweep.)
                if (faulted.written && !(fault == FileFault::ReadOnly && std::string(action.name) == "reset all buttons")) {
                    EXPECT_TRUE(asClean);
                }
            }
            const bool afresh = fault != FileFault::Locked && fault != FileFault::ReadOnly;
            const auto userValues = Flattened(faulted.user);
            const auto values = Flattened(faulted.profile);
            for (const auto& [at, value] : values) {
                if (OwnedBy(action, kind, at) || at.compare(0, 17, "/CustomLightMode/") == 0) continue;
                const auto known = [&](const std::map<std::string, std::string>& from) {
                    const auto found = from.find(at);
                    return found != from.end() && found->second == value;
                };
                EXPECT_TRUE(known(cleanValues) || known(userValues) || (afresh && known(defaults)) ||
                            FilledAsMissingColour(at, value, userValues))
                    << at << " = " << value;
            }
            if (!afresh) {
                for (const auto& [at, value] : userValues) {
                    if (!OwnedBy(action, kind, at) && at.compare(0, 17, "/CustomLightMode/") != 0) {
                        EXPECT_EQ(1u, values.count(at)) << at << " lost";
                    }
                }
            }
        }
    }
}

std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    const PageKind kind = std::get<0>(info.param);
    if (!HasKeys(kind)) return NameOf(kind);
    return std::string(NameOf(kind)) + (std::get<1>(info.param) ? "ByReceiver" : "ByCable");
}

// ---- a device late or silent at its connect, as the page's tab connects it ----

// How the device answers its connect. Late answers within the exchange's time-outs are answers; a device that
// does not answer within them is not read until it answers again.
struct ConnectAnswer {
    const char* name;
    int everyReplyLateMs;  // every reply comes this late (0: at once)
    bool faulted;          // the fault below applies
    sim::CommandFault fault;
    bool receiverOnly;  // only a receiver answers for its device
    bool shownAtOnce;   // read and shown while the device answers so
};

sim::CommandFault ConnectFault(sim::CommandFault::Kind kind, int delayMs = 0, int times = -1, int spared = -1)
{
    sim::CommandFault fault;
    fault.kind = kind;
    fault.delayMs = delayMs;
    fault.times = times;
    fault.spared = spared;
    return fault;
}

// The first reply of the connect past one read's time-out (1,000 ms on a cable, 2,000 ms through a receiver):
// the exchange's re-read takes it.
constexpr int kPastOneReadMs = 2100;

const ConnectAnswer kConnectAnswers[] = {
    {"every reply 60 ms late", 60, false, {}, false, true},
    {"every reply 300 ms late", 300, false, {}, false, true},
    {"first reply past one read's time-out", 0, true,
     ConnectFault(sim::CommandFault::Kind::LateReply, kPastOneReadMs, 1), false, true},
    {"silent from its arrival", 0, true, ConnectFault(sim::CommandFault::Kind::NoReply), false, false},
    {"answers the link test and nothing else", 0, true,
     ConnectFault(sim::CommandFault::Kind::NoReply, 0, -1, CMD_LINK_TEST), true, false},
    {"never takes a write", 0, true, ConnectFault(sim::CommandFault::Kind::WriteStall), false, false},
};

// The tab's connect tick returns before the device has answered. A device that answers within the exchanges'
// time-outs, however late, is read and shown with its own values, as a device that always answered at once; one
// that does not leaves the tab off the screen, starts no timer that works with the device, and leaves the
// device's memory and the profile file as they were, until it answers again. The headset asks its device
// nothing at its connect: whatever its device does, it is shown as one that answers.
TEST_P(IntegritySweep, DeviceAtItsConnectIsShownOnceItsWholeReadCameHoweverLate)
{
    const PageKind kind = std::get<0>(GetParam());
    const bool receiver = std::get<1>(GetParam());
    const bool asksNothing = kind == PageKind::Headset;
    for (const ConnectAnswer& answer : kConnectAnswers) {
        if (answer.receiverOnly && !receiver) continue;
        SCOPED_TRACE(answer.name);
        Rig rig(kind, receiver);
        ASSERT_TRUE(rig.Opened());
        std::map<UINT, UINT> armed;
        CDeviceOptionUI tab;
        tab.SetTimerHooks([&](UINT id, UINT ms) { armed[id] = ms; }, [&](UINT id) { armed.erase(id); });
        tab.BindDevice(&rig.Page());
        const Memory memoryBefore = rig.Snapshot();
        const std::string fileBefore = ReadWholeFile(rig.ProfilePath(kProfileName));
        const auto shownAsAnswering = [&] {
            EXPECT_TRUE(tab.IsLinked());
            EXPECT_EQ(0u, armed.count(TIMER_DEVICE_CONNECT));
            EXPECT_EQ(1u, armed.count(TIMER_LIGHT_FRAME));
            // The same page connected to a device that always answered at once.
            Rig answering(kind, receiver);
            answering.Page().OnConnected();
            const auto expected = Flattened(answering.Entry());
            const auto actual = Flattened(rig.Entry());
            EXPECT_EQ(expected.size(), actual.size());
            for (const auto& [at, value] : expected) {
                const auto found = actual.find(at);
                EXPECT_TRUE(found != actual.end() && found->second == value)
                    << at << " = " << value << " gave " << (found == actual.end() ? "nothing" : found->second);
            }
            EXPECT_EQ(answering.Snapshot(), rig.Snapshot());
        };

        rig.Product().setReplyDelay(answer.everyReplyLateMs);
        if (answer.faulted) rig.Product().addFault(answer.fault);
        tab.OnDeviceTimer(TIMER_DEVICE_CONNECT);
        EXPECT_TRUE(tab.AwaitsDeviceAnswer(TIMER_DEVICE_CONNECT)) << "the tick waited for the device";
        EXPECT_EQ(kAnswerPollMs, armed[TIMER_DEVICE_CONNECT]);
        FireTabTimer(tab, TIMER_DEVICE_CONNECT);
        if (answer.shownAtOnce || asksNothing) {
            shownAsAnswering();
        } else {
            EXPECT_FALSE(tab.IsTabVisible());
            EXPECT_FALSE(tab.IsLinked());
            EXPECT_EQ(kConnectRetryMs, armed[TIMER_DEVICE_CONNECT]);
            for (UINT timer : {TIMER_LIGHT_FRAME, TIMER_DEVICE_BATTERY, TIMER_WIRELESS_PRESENCE})
                EXPECT_EQ(0u, armed.count(timer)) << timer;
            EXPECT_EQ(memoryBefore, rig.Snapshot());
            EXPECT_EQ(fileBefore, ReadWholeFile(rig.ProfilePath(kProfileName)));

            rig.Product().clearFaults();
            FireTabTimer(tab, TIMER_DEVICE_CONNECT);
            shownAsAnswering();
        }
        rig.Page().SetDeviceOption(nullptr);  // the tab goes first
    }
}

// ---- the tab's reads taken once, and a user's write between them ----

// Where a sequence of the device's log has a frame of another inside it, with the frames up to there; empty when
// none has:
// - a configuration (begin to end) that reads and writes (a read inside a write, or a write inside a read), or
//   that a second begin comes into (a read inside a read);
// - a chunked transfer (a colour upload, a key table, a block read) that goes on, at the offset where its last
//   chunk ended, after a frame of another command came (a transfer sent again after a cancel starts afresh).
std::string SequenceWithAnotherInside(const std::vector<sim::CommandRecord>& log)
{
    bool open = false;
    int direction = 0;  // 1: the sequence reads, 2: it writes
    struct Run {
        uint32_t next = 0;     // the offset a further chunk of the transfer takes
        bool crossed = false;  // a frame of another command came since its last chunk
    };
    std::map<uint8_t, Run> runs;
    std::string frames;
    for (const sim::CommandRecord& record : log) {
        char frame[32];
        std::snprintf(frame, sizeof frame, "%02X@%u+%u ", record.command, record.offset, record.length);
        frames += frame;
        if (record.command != CMD_LINK_TEST) {
            for (auto& [command, run] : runs)
                if (command != record.command) run.crossed = true;
            const auto found = runs.find(record.command);
            if (found != runs.end() && found->second.crossed && record.offset != 0 &&
                record.offset == found->second.next)
                return "a transfer goes on after another frame: " + frames;
            runs[record.command] = Run{static_cast<uint32_t>(record.offset) + record.length, false};
        }
        switch (record.command) {
        case CMD_BEGIN_CONFIG:
            if (open) return "a begin inside a configuration: " + frames;
            open = true;
            direction = 0;
            continue;
        case CMD_END_CONFIG: open = false; continue;
        case CMD_LINK_TEST: continue;
        default: break;
        }
        if (!open) continue;
        const bool reads = record.command == CMD_READ_DEVICE_INFO || record.command == CMD_READ_PROFILE_BLOCK ||
                           record.command == CMD_READ_KEY_CODES || record.command == CMD_READ_KEY_ASSIGNMENTS ||
                           record.command == CMD_READ_CUSTOM_COLORS || record.command == CMD_READ_STATUS ||
                           record.command == CMD_READ_KEY_LED_MAP || record.command == CMD_READ_DEVICE_ID;
        const int now = reads ? 1 : 2;
        if (direction != 0 && now != direction) return "reads and writes in one configuration: " + frames;
        direction = now;
    }
    return std::string();
}

// The device's own macro keys, seen by a page whose profile has no entry of its own, stay the device's however
// many answers the connect takes through the tab: a key save gives their slots back the device's bytes, and an
// upload that would move their macros is refused.
TEST_P(KeyPageSweep, DeviceHeldMacroKeysStayHeldAfterAConnectThroughTheTab)
{
    const PageKind kind = std::get<0>(GetParam());
    const bool receiver = std::get<1>(GetParam());
    Rig rig(kind, receiver);
    ASSERT_TRUE(rig.Opened());
    // An earlier session put a macro on the device's macro key; then the profile file went.
    rig.Page().OnConnected();
    WriteMacroFiles(rig, {"devicemacro"});
    std::vector<KeyAssignmentEntry> keys = rig.Keys();
    ASSERT_LT(MacroKey(rig), keys.size());
    SetFunction(keys[MacroKey(rig)].current, 0x70, 0, 1);
    rig.SetKeys(keys);
    ASSERT_TRUE(WriteMacrosAndKeys(rig.Page()));
    ASSERT_TRUE(DeleteFileW(rig.ProfilePath(kProfileName).c_str()));
    const auto macroSlots = [&] {
        std::map<size_t, sim::Bytes> slots;
        const sim::Bytes functions = rig.Snapshot().at("keyfunctions");
        for (size_t at = 0; at + 3 <= functions.size(); at += 3)
            if (functions[at] == 0x70) slots[at / 3] = sim::Bytes(functions.begin() + at, functions.begin() + at + 3);
        return slots;
    };
    const std::map<size_t, sim::Bytes> held = macroSlots();
    ASSERT_FALSE(held.empty());

    rig.Page().CommandChannel().SetConnected(false);
    rig.Page().CommandChannel().SetConnected(true);
    rig.Product().setReplyDelay(60);
    std::map<UINT, UINT> armed;
    CDeviceOptionUI tab;
    tab.SetTimerHooks([&](UINT id, UINT ms) { armed[id] = ms; }, [&](UINT id) { armed.erase(id); });
    tab.BindDevice(&rig.Page());
    FireTabTimer(tab, TIMER_DEVICE_CONNECT);
    ASSERT_TRUE(tab.IsLinked());
    rig.Product().setReplyDelay(0);

    RecordingFileNotices notices;
    {
        DeviceActionScope user;
        keys = rig.Keys();
        keys[rig.UserKey()].current = keys[rig.UserKey()].defaultFunction;
        rig.SetKeys(keys);
        EXPECT_EQ(1, rig.Page().WriteCurrentKeyTable(0));
    }
    EXPECT_EQ(held, macroSlots()) << "the key save kept the device's macro keys";
    {
        DeviceActionScope user;
        EXPECT_EQ(kRefusedUnusableFile, rig.Page().WriteMacros({0}));
    }
    EXPECT_EQ(held, macroSlots());
    rig.Page().SetDeviceOption(nullptr);  // the tab goes first
}

// A user's write while the tab's re-read awaits the device's answer: the read is not taken over it (it is made
// again), so the screen's page, the profile file and the device hold the user's value; and no frame of one
// sequence comes inside another.
TEST_P(KeyPageSweep, UsersWriteWhileAReadAwaitsItsAnswerIsNotUndone)
{
    const PageKind kind = std::get<0>(GetParam());
    const bool receiver = std::get<1>(GetParam());
    Rig rig(kind, receiver);
    ASSERT_TRUE(rig.Opened());
    std::map<UINT, UINT> armed;
    CDeviceOptionUI tab;
    tab.SetTimerHooks([&](UINT id, UINT ms) { armed[id] = ms; }, [&](UINT id) { armed.erase(id); });
    tab.BindDevice(&rig.Page());
    FireTabTimer(tab, TIMER_DEVICE_CONNECT);
    ASSERT_TRUE(tab.IsLinked());

    rig.Product().setReplyDelay(100);
    rig.Product().clearLog();
    tab.StartResyncTimer(kKeyboardMouseResyncMs);
    // The timer fires as the window fires it until the settings block itself is asked for: the user's write
    // comes while that answer is on its way.
    const auto blockAsked = [&] {
        for (const sim::CommandRecord& record : rig.Product().log())
            if (record.command == CMD_READ_PROFILE_BLOCK && record.length > 1) return true;
        return false;
    };
    for (int fire = 0; fire < 20 && !blockAsked(); ++fire) {
        tab.OnDeviceTimer(TIMER_DEVICE_RESYNC);
        for (int wait = 0; wait < 100 && !blockAsked(); ++wait) Sleep(10);
        if (!blockAsked()) {
            ASSERT_TRUE(rig.Page().CommandChannel().WaitForWorker(30000));
        }
    }
    ASSERT_TRUE(blockAsked());
    ASSERT_TRUE(tab.AwaitsDeviceAnswer(TIMER_DEVICE_RESYNC));
    {
        DeviceActionScope user;
        EXPECT_TRUE(ChangeOption(rig)) << "the user's write is not refused for the read it cancelled";
    }
    const Json::Value written = rig.Entry();
    const Memory memory = rig.Snapshot();
    FireTabTimer(tab, TIMER_DEVICE_RESYNC);
    EXPECT_FALSE(tab.AwaitsDeviceAnswer(TIMER_DEVICE_RESYNC));

    EXPECT_EQ(memory, rig.Snapshot());
    EXPECT_EQ(written["SystemStages"], rig.Entry()["SystemStages"]) << "the file keeps the user's value";
    rig.Page().SaveProfile();
    EXPECT_EQ(written["SystemStages"], rig.Entry()["SystemStages"]) << "so does the page";
    EXPECT_EQ("", SequenceWithAnotherInside(rig.Product().log()));
    rig.Page().SetDeviceOption(nullptr);
}

// The reasons of the failure notices the page posted to its main window since the last call, in order.
std::vector<LPARAM> TakeWriteFailures(HWND mainWindow)
{
    std::vector<LPARAM> reasons;
    MSG message;
    while (PeekMessageW(&message, mainWindow, UIMSG_DEVICE_WRITE_FAILED, UIMSG_DEVICE_WRITE_FAILED, PM_REMOVE))
        reasons.push_back(message.lParam);
    return reasons;
}

int KeySlotOf(Rig& rig, int key)
{
    return rig.Keyboard() != nullptr ? rig.Keyboard()->GetKeySlot(key) : rig.Mouse()->GetKeySlot(key);
}

// A rig's page connected once through its device tab, with a main window of its own that keeps what the page
// posts it.
struct TabbedRig {
    TabbedRig(PageKind kind, bool receiver) : rig(kind, receiver)
    {
        rig.Page().SetMainWindow(mainWindow.Handle());
        tab.SetTimerHooks([this](UINT id, UINT ms) { armed[id] = ms; }, [this](UINT id) { armed.erase(id); });
        tab.BindDevice(&rig.Page());
    }
    ~TabbedRig()
    {
        rig.Page().SetDeviceOption(nullptr);  // the tab goes first
        rig.Page().SetMainWindow(nullptr);
    }

    bool ConnectThroughTheTab()
    {
        if (!rig.Opened()) return false;
        FireTabTimer(tab, TIMER_DEVICE_CONNECT);
        return tab.IsLinked();
    }

    // The device plugged again, each answer delayMs late, its tab's connect timer started (its read not yet
    // handed over, as in the moments after a page shows or its link switches).
    void ReplugLate(DWORD delayMs)
    {
        DeviceCommandChannel& channel = rig.Page().CommandChannel();
        channel.SetConnected(false);
        channel.SetConnected(true);
        rig.Product().setReplyDelay(delayMs);
        rig.Product().clearLog();
        tab.StartConnectTimer();
    }

    // The device plugged again, each answer delayMs late; true once its connect read asked for `asked` (any
    // command but a link test or a begin when 0) and awaits the answer.
    bool ReplugLateUntilAsked(DWORD delayMs, uint8_t asked)
    {
        ReplugLate(delayMs);
        tab.OnDeviceTimer(TIMER_DEVICE_CONNECT);
        const auto wasAsked = [&] {
            for (const sim::CommandRecord& record : rig.Product().log()) {
                if (asked != 0 ? record.command == asked
                               : record.command != CMD_LINK_TEST && record.command != CMD_BEGIN_CONFIG)
                    return true;
            }
            return false;
        };
        for (int wait = 0; wait < 3000 && !wasAsked(); ++wait) Sleep(10);
        return wasAsked() && tab.AwaitsDeviceAnswer(TIMER_DEVICE_CONNECT);
    }

    std::vector<LPARAM> TakeWriteFailures() { return ::TakeWriteFailures(mainWindow.Handle()); }

    Rig rig;
    MessageOnlyWindow mainWindow{L"KestroSweepMainWindow", [](UINT, WPARAM, LPARAM) { return false; }};
    std::map<UINT, UINT> armed;
    CDeviceOptionUI tab;
};

// A user's key change while the tab's connect read of a re-plugged device is to come (its read awaiting its
// answers, or not yet handed over) is taken: once that read is taken the channel's worker writes it (the window's
// thread exchanges nothing meanwhile), and device, profile file and page end as after the same change made once
// the connect was done, with no failure told and no frame of one sequence inside another. The change belongs to
// that connect: when the device goes before the read is taken and another of its model comes in its place, or
// its link switches (a new connect), the user is told at once, once, that the change never reached it, and the
// device keeps its own table, which the page and the profile take. When the program ends first, the table is
// on the device before the page's channel closes.
TEST_P(KeyPageSweep, UsersKeyChangeWhileTheConnectReadAwaitsItsAnswerReachesThatDeviceOnly)
{
    const PageKind kind = std::get<0>(GetParam());
    const bool receiver = std::get<1>(GetParam());
    // The same change on a device whose connect was done (one simulated bus at a time: before the other rig).
    Memory cleanMemory;
    std::map<std::string, std::string> cleanEntry;
    KeyFunction cleanKey{};
    int userSlot = -1;
    {
        Rig clean(kind, receiver);
        clean.Page().OnConnected();
        userSlot = KeySlotOf(clean, static_cast<int>(clean.UserKey()));
        ASSERT_TRUE(SaveKey(clean));
        cleanMemory = clean.Snapshot();
        cleanEntry = Flattened(clean.Entry());
        cleanKey = clean.Keys()[clean.UserKey()].current;
    }
    ASSERT_GE(userSlot, 0);
    // What the other device of the model (or the same one, read again on its other link) holds on the user's key.
    const sim::Bytes othersFunction =
        kind == PageKind::Keyboard ? sim::Bytes{0x20, 0x00, 0x07} : sim::Bytes{0x10, 0x02, 0x00};
    enum class Then { Stays, Replaced, LinkSwitched, ProgramEnds, LayoutUnusable };
    struct Case {
        const char* name;
        uint8_t asked;  // the read under way when the user saves; none: the read is not handed over yet
        Then then;      // before that read is taken
    };
    const Case cases[] = {
        {"saved while the key layout is read; the device stays", CMD_READ_KEY_CODES, Then::Stays},
        {"saved while the block is read; the device stays", CMD_READ_PROFILE_BLOCK, Then::Stays},
        {"saved before the read is handed over; the device stays", 0, Then::Stays},
        {"saved while the key layout is read; another device comes in its place", CMD_READ_KEY_CODES, Then::Replaced},
        {"saved while the block is read; another device comes in its place", CMD_READ_PROFILE_BLOCK, Then::Replaced},
        {"saved while the key layout is read; its link switches", CMD_READ_KEY_CODES, Then::LinkSwitched},
        {"saved before the read is handed over; its link switches", 0, Then::LinkSwitched},
        {"saved while the key layout is read; the program ends", CMD_READ_KEY_CODES, Then::ProgramEnds},
        {"saved while the block is read; the program ends", CMD_READ_PROFILE_BLOCK, Then::ProgramEnds},
        {"saved before the read is handed over; the program ends", 0, Then::ProgramEnds},
        {"saved before the read is handed over; the read brings no usable key layout", 0, Then::LayoutUnusable},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.name);
        TabbedRig tabbed(kind, receiver);
        ASSERT_TRUE(tabbed.ConnectThroughTheTab());
        Rig& rig = tabbed.rig;
        CDeviceOptionUI& tab = tabbed.tab;
        DeviceCommandChannel& channel = rig.Page().CommandChannel();
        if (step.asked != 0) {
            ASSERT_TRUE(tabbed.ReplugLateUntilAsked(300, step.asked));
        } else {
            tabbed.ReplugLate(300);
        }
        {
            DeviceActionScope user;
            EXPECT_TRUE(SaveKey(rig)) << "the user's change is not refused for the read it cancelled";
        }
        EXPECT_TRUE(tabbed.TakeWriteFailures().empty());
        DeviceInfoNotices infoNotices;
        const sim::Bytes tableBefore = rig.Product().read(sim::MemoryArea::KeyFunctions, 0, 1024);
        if (step.then == Then::LayoutUnusable) {
            constexpr uint32_t kSlotCountByte = 5;
            rig.Product().write(sim::MemoryArea::Info, kSlotCountByte, sim::Bytes{0});
        }
        // Unplugging ends a real device's configuration; the simulated one stays powered and keeps it.
        int depthOfGoneConnect = 0;
        sim::Bytes othersTable;
        if (step.then == Then::Replaced || step.then == Then::LinkSwitched) {
            channel.SetConnected(false);
            if (step.then == Then::Replaced) {
                FireTabTimer(tab, TIMER_DEVICE_CONNECT);  // the gone connect's read is not taken
                EXPECT_EQ(std::vector<LPARAM>{kKeyChangeNotWritten}, tabbed.TakeWriteFailures())
                    << "the user is told as the device goes";
            }
            depthOfGoneConnect = rig.Product().counters().configDepth;
            rig.Product().write(sim::MemoryArea::KeyFunctions, static_cast<uint32_t>(3 * userSlot), othersFunction);
            othersTable = rig.Product().read(sim::MemoryArea::KeyFunctions, 0, 1024);
            channel.SetConnected(true);
            // The frames the device sees from now on; the gone connect's configuration stays open in the simulation.
            rig.Product().clearLog();
            tab.StartConnectTimer();
            if (step.then == Then::LinkSwitched) {
                EXPECT_EQ(std::vector<LPARAM>{kKeyChangeNotWritten}, tabbed.TakeWriteFailures())
                    << "the user is told as the link switches";
            }
        }
        if (step.then == Then::ProgramEnds) {
            // The window waits for the device as for its threads' stop; the table is on the device before the
            // channel closes.
            dynamic_cast<CDevicePage&>(rig.Page()).SendOwedKeyTableBeforeExit();
        } else {
            // Made before the read is taken: current only while no thread but the worker exchanges with the device.
            const std::shared_ptr<WorkerRead> probe = channel.PostRead(nullptr);
            FireTabTimer(tab, TIMER_DEVICE_CONNECT);
            EXPECT_TRUE(tab.IsLinked());
            EXPECT_TRUE(channel.IsCurrent(*probe)) << "the window's thread waited for the device while taking the read";
            ASSERT_TRUE(channel.WaitForWorker(30000));
        }
        rig.Product().setReplyDelay(0);

        if (step.then == Then::LayoutUnusable) {
            EXPECT_EQ(tableBefore, rig.Product().read(sim::MemoryArea::KeyFunctions, 0, 1024))
                << "nothing is written over a layout the page could not take";
            // (The keyboard in its custom-colour mode also tells that its colours, which go by the layout, did not go.)
            const std::vector<LPARAM> told = tabbed.TakeWriteFailures();
            EXPECT_EQ(1, std::count(told.begin(), told.end(), kKeyChangeNotWritten))
                << "the user is told the change did not reach the device";
            EXPECT_EQ(1u, infoNotices.devices.size());
        } else if (step.then == Then::Stays || step.then == Then::ProgramEnds) {
            EXPECT_EQ(cleanMemory, rig.Snapshot());
            EXPECT_EQ(cleanKey.type, rig.Keys()[rig.UserKey()].current.type);
            EXPECT_EQ(cleanKey.code, rig.Keys()[rig.UserKey()].current.code);
            const auto actual = Flattened(rig.Entry());
            for (const auto& [at, value] : cleanEntry) {
                const auto found = actual.find(at);
                EXPECT_TRUE(found != actual.end() && found->second == value)
                    << at << " = " << value << " gave " << (found == actual.end() ? "nothing" : found->second);
            }
        } else {
            EXPECT_EQ(othersTable, rig.Product().read(sim::MemoryArea::KeyFunctions, 0, 1024))
                << "the device read after the change's connect ended keeps its own table";
            const KeyFunction taken = rig.Keys()[rig.UserKey()].current;
            EXPECT_EQ(othersFunction[0], taken.type);
            EXPECT_EQ(othersFunction[1], taken.code);
            const Json::Value stored = rig.Entry();
            rig.Page().SaveProfile();
            EXPECT_EQ(stored, rig.Entry()) << "the profile holds the page's table, the device's";
        }
        EXPECT_TRUE(tabbed.TakeWriteFailures().empty()) << "told once";
        EXPECT_EQ("", SequenceWithAnotherInside(rig.Product().log()));
        EXPECT_EQ(depthOfGoneConnect, rig.Product().counters().configDepth)
            << "no read left the device in its configuration";
    }
}

// A change the user makes while the tab's connect read of a re-plugged device is to come (its read awaiting its
// answers, or not yet handed over, as in the moments after a page shows or its link switches) is taken, or
// refused with nothing sent and told as a device still being read: never told as a failed write. Each row says
// which: a write that starts from a block the connect reads is refused on the key pages, a key table is taken
// (written once the read is taken), the pad reads its block itself first and takes the change.
TEST_P(IntegritySweep, ChangeWhileTheConnectReadAwaitsItsAnswerIsTakenOrToldAsStillBeingRead)
{
    const PageKind kind = std::get<0>(GetParam());
    const bool receiver = std::get<1>(GetParam());
    enum Expected { kTaken, kRefused };
    struct Write {
        const char* name;
        unsigned pages;
        Expected keyPages;  // the keyboard's and the mouse's answer
        Expected pad;       // the mouse pad's
        int (*run)(CTolvarenUSBDevice& page);
        bool customColours = false;  // the keyboard's profile is in the custom-colour mode before the connect
    };
    // The headset's connect reads nothing of its device: there is no connect read to come inside.
    const Write writes[] = {
        {"settings block", kKeyPages | kPad, kRefused, kTaken,
         [](CTolvarenUSBDevice& page) { return page.WriteSettingsBlock(0, 0, 1, 0, 0); }},
        {"key table", kKeyPages, kTaken, kTaken, [](CTolvarenUSBDevice& page) { return page.WriteCurrentKeyTable(0); }},
        {"second key table", kKeyboard, kRefused, kRefused,
         [](CTolvarenUSBDevice& page) { return page.WriteCurrentSecondKeyTable(0); }},
        {"custom-colour swatch", kKeyboard, kRefused, kRefused,
         [](CTolvarenUSBDevice& page) {
             return static_cast<CTolvarenKeyboardDevice&>(page).PaintCustomKeyColour(kKeyboardKeyA);
         },
         true},
    };
    const auto isWrite = [](uint8_t command) {
        return command == CMD_WRITE_PROFILE_BLOCK || command == CMD_WRITE_KEY_ASSIGNMENTS ||
               command == CMD_WRITE_SECOND_KEY_ASSIGNMENTS || command == CMD_WRITE_CUSTOM_COLORS;
    };
    for (const Write& write : writes) {
        if (!Covers(write.pages, kind)) continue;
        for (const bool handedOver : {true, false}) {
            SCOPED_TRACE(write.name);
            SCOPED_TRACE(handedOver ? "the read awaits its answers" : "the read is not handed over yet");
            Json::Value profile;
            if (write.customColours) {
                Action colourAction{"colours", 0, nullptr, {}};
                colourAction.customColours = true;
                profile = UserProfile(kind, receiver, colourAction);  // before the rig: one simulated bus at a time
            }
            TabbedRig tabbed(kind, receiver);
            Rig& rig = tabbed.rig;
            if (!profile.isNull()) WriteJsonFile(rig.ProfilePath(kProfileName).c_str(), profile);
            ASSERT_TRUE(tabbed.ConnectThroughTheTab());
            CDeviceOptionUI& tab = tabbed.tab;
            DeviceCommandChannel& channel = rig.Page().CommandChannel();
            if (handedOver) {
                ASSERT_TRUE(tabbed.ReplugLateUntilAsked(100, 0));
            } else {
                tabbed.ReplugLate(100);
            }
            int result = 0;
            {
                DeviceActionScope user;
                result = write.run(rig.Page());
                rig.Page().TellIfNotWritten(result);
            }
            const std::vector<LPARAM> told = tabbed.TakeWriteFailures();
            const Expected expected = kind == PageKind::MousePad ? write.pad : write.keyPages;
            if (expected == kTaken) {
                EXPECT_EQ(kCommandSuccess, result);
                EXPECT_TRUE(told.empty());
            } else {
                EXPECT_EQ(kRefusedWhileRead, result);
                EXPECT_EQ(std::vector<LPARAM>{kWriteRefusedWhileRead}, told);
                for (const sim::CommandRecord& record : rig.Product().log())
                    EXPECT_FALSE(isWrite(record.command)) << "a refused change sent command " << int(record.command);
            }
            FireTabTimer(tab, TIMER_DEVICE_CONNECT);
            EXPECT_TRUE(tab.IsLinked());
            ASSERT_TRUE(channel.WaitForWorker(30000));
            rig.Product().setReplyDelay(0);
            EXPECT_TRUE(tabbed.TakeWriteFailures().empty()) << "a change taken is not told as failed later";
        }
    }
}

// A keyboard in its custom-colour mode whose profile has an entry of its own, connected through the tab with
// late answers: the profile's colours end on the keyboard (sent from the worker, the window waiting for
// nothing), and the keyboard's older colours, read before they went, never replace them in the profile.
TEST(KeyboardColourConnect, TheProfilesCustomColoursEndOnTheKeyboardThroughTheTab)
{
    for (const bool receiver : {false, true}) {
        SCOPED_TRACE(receiver ? "by receiver" : "by cable");
        Action colourAction{"colours", 0, nullptr, {}};
        colourAction.customColours = true;
        const Json::Value profile = UserProfile(PageKind::Keyboard, receiver, colourAction);
        sim::Bytes profileColours;
        {
            // One simulated bus at a time: the clean connect is done before the other rig comes.
            Rig clean(PageKind::Keyboard, receiver);
            WriteJsonFile(clean.ProfilePath(kProfileName).c_str(), profile);
            clean.Page().OnConnected();
            profileColours = clean.Snapshot().at("colors");
        }

        Rig rig(PageKind::Keyboard, receiver);
        ASSERT_TRUE(rig.Opened());
        WriteJsonFile(rig.ProfilePath(kProfileName).c_str(), profile);
        // The keyboard's own colours changed since the profile was saved.
        rig.Product().write(sim::MemoryArea::CustomColors, 0, sim::Bytes(3 * 125, 0x11));
        ASSERT_NE(profileColours, rig.Snapshot().at("colors"));
        rig.Product().setReplyDelay(100);
        std::map<UINT, UINT> armed;
        CDeviceOptionUI tab;
        tab.SetTimerHooks([&](UINT id, UINT ms) { armed[id] = ms; }, [&](UINT id) { armed.erase(id); });
        tab.BindDevice(&rig.Page());
        FireTabTimer(tab, TIMER_DEVICE_CONNECT);
        ASSERT_TRUE(tab.IsLinked());
        ASSERT_TRUE(rig.Page().CommandChannel().WaitForWorker(30000));
        rig.Product().setReplyDelay(0);

        EXPECT_EQ(profileColours, rig.Snapshot().at("colors")) << "the keyboard holds the profile's colours";
        EXPECT_EQ(profile["Device"][0u]["CustomLightMode"], rig.Entry()["CustomLightMode"])
            << "the profile keeps its colours";
        rig.Page().SetDeviceOption(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, IntegritySweep, ::testing::ValuesIn(SweptPages()), RowName);
INSTANTIATE_TEST_SUITE_P(Pages, KeyPageSweep,
                         ::testing::Combine(::testing::Values(PageKind::Keyboard, PageKind::Mouse),
                                            ::testing::Bool()),
                         RowName);

}  // namespace
