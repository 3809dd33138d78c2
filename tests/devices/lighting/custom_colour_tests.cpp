// The keyboard's per-key custom colours: panel -> profile -> keyboard memory -> read back,
// against the simulated keyboard's custom-colour memory.
#include "SimulatedLightingDevice.h"

#include "../../link/TempFolder.h"
#include "devices/lighting/KeyboardCustomColours.h"
#include "link/CommandResult.h"

#include <gtest/gtest.h>

namespace {

// Runs KeyboardCustomColours against a test page, a profile in a temporary folder and a simulated
// keyboard, and checks the three places a key colour can land: the page's LED values, the
// profile's colour groups and the keyboard's memory. Two group numbers are in play: paints and
// fills are stored in the profile under the group the panel callback reports, while transfers
// address the group in the page's light info. Memory contents show what arrived, and the product's
// request log shows what was sent or that nothing was. A refused read blocks later writes until a
// read succeeds, so the order of calls matters there.
constexpr int kKeyboardModel = 11;
// At three bytes per slot a whole transfer is 90 bytes, and LED 29 is the last one it covers.
constexpr int kKeySlots = 30;
constexpr uint8_t kReadColours = 0x0A;
constexpr uint8_t kWriteColours = 0x0B;

class CustomColourTest : public SimulatedLightingTest {
protected:
    // Leaves a connected keyboard, a profile whose single device holds no colours yet, and red as
    // the current colour. Mode 19 is the one in which a click paints and a fill is sent, so tests
    // of the other case switch to mode 6.
    void SetUp() override
    {
        Connect(sim::ProductKind::Keyboard, kKeyboardModel, page);
        // Key 51 sits at the keyboard's LED 12, key 126 (no painted key) at LED 3; key 100's
        // LED 40 lies past the keyboard's key slots and key 2 has no LED.
        page.m_keyLedMap = {{0, 0}, {1, 1}, {2, 255}, {51, 12}, {100, 40}, {126, 3}};
        ASSERT_TRUE(WriteRawFile(folder.File(L"profile.Json"), R"({"Device": [{}]})"));
        profile.SetDefaultProfilePath(folder.File(L"default.Json").c_str());
        profile.SetProfilePath(folder.File(L"profile.Json").c_str());
        profile.LoadProfile(folder.File(L"profile.Json").c_str());
        page.SetMode(19);
        page.SetColour(255, 0, 0);
    }

    // Groups start 512 bytes apart, so group 2 occupies bytes 1024 to 1113 with 30 slots.
    sim::Bytes Slot(int group) { return product->read(sim::MemoryArea::CustomColors, group * 512, 3 * kKeySlots); }
    // Indexed by the keyboard's LED number, not the key number: key 51 in group 2 is LED 12, at
    // 1024 + 36 = 1060.
    sim::Bytes ColourAt(int group, int led) { return product->read(sim::MemoryArea::CustomColors, group * 512 + 3 * led, 3); }
    // Indexed by key number, unlike the keyboard's memory, and includes the alpha byte that the
    // memory has no room for.
    uint32_t Stored(int group, int key) { return profile.GetCustomLightColors(group, 170)[key]; }

    // Every custom-colour request as (offset, length).
    std::vector<std::pair<int, int>> Transfers(uint8_t command)
    {
        std::vector<std::pair<int, int>> transfers;
        for (const sim::CommandRecord& record : product->log()) {
            if (record.command == command) transfers.emplace_back(record.offset, record.length);
        }
        return transfers;
    }

    // Adds up the request lengths, so a check holds however a transfer is split into requests. The
    // first offset stays -1 when the command was not logged.
    int TransferredBytes(uint8_t command, int* firstOffset)
    {
        int total = 0;
        *firstOffset = -1;
        for (const auto& transfer : Transfers(command)) {
            if (*firstOffset < 0) *firstOffset = transfer.first;
            total += transfer.second;
        }
        return total;
    }

    // Valid LED values are 0 to 169; the tests use 170 and 171 as the first numbers out of range.
    LightingTestPage page{170};
    TempFolder folder;
    CKeyboardProfiledata profile;
    int panelGroup = 2;
    int shownGroup = -1;
    int saves = 0;
    int keySlots = kKeySlots;
    // Must stay below the page and the profile, because members are built in declaration order and
    // this one is constructed from both. The callbacks read the fixture's fields at each call, so
    // a test can change the panel group or the slot count midway.
    KeyboardCustomColours colours{page, profile, page.lightState,
                                  KeyboardCustomColours::Host{[this] { return panelGroup; },
                                                              [this](int group) { shownGroup = group; },
                                                              [this] {
                                                                  ++saves;
                                                                  profile.SaveProfile();
                                                              },
                                                              [this] { return keySlots; }}};
};

TEST_F(CustomColourTest, PaintingAKeyStoresItInThePanelsGroupAndWritesTheWholeSlot)
{
    page.m_lightInfo.customGroup = 2;
    // The alpha of 77 must survive painting, which replaces only the three colour bytes.
    page.SetLedValue(51, MakeLedValue(0, 0, 0, 77));
    colours.PaintCustomKeyColour(51);

    EXPECT_EQ(MakeLedValue(255, 0, 0, 77), page.GetLedValue(51));
    EXPECT_EQ(MakeLedValue(255, 0, 0, 77), Stored(2, 51));
    EXPECT_EQ(1, saves);
    // A painted colour goes out at full value; the alpha of 77 does not dim it.
    EXPECT_EQ((sim::Bytes{255, 0, 0}), ColourAt(2, 12));
    int first = 0;
    // One changed key still sends all 90 bytes of the group.
    EXPECT_EQ(3 * kKeySlots, TransferredBytes(kWriteColours, &first));
    EXPECT_EQ(2 * 512, first);
}

TEST_F(CustomColourTest, WithoutAPanelGroupOnlyThePreviewChanges)
{
    panelGroup = -1;
    colours.PaintCustomKeyColour(51);
    EXPECT_EQ(MakeLedValue(255, 0, 0, 0), page.GetLedValue(51));
    EXPECT_EQ(0, saves);
    EXPECT_TRUE(Transfers(kWriteColours).empty());

    panelGroup = 2;
    page.SetMode(6);  // outside mode 19 a click paints nothing
    colours.PaintCustomKeyColour(52);
    colours.PaintCustomKeyColour(170);
    EXPECT_EQ(0u, page.GetLedValue(52));
    EXPECT_TRUE(Transfers(kWriteColours).empty());
}

TEST_F(CustomColourTest, ClearingAllKeysZeroesTheirLedNumbersInTheSlot)
{
    // The filler tells bytes that were sent as zero from bytes that were not sent at all.
    product->write(sim::MemoryArea::CustomColors, 0, sim::Bytes(512, 0xAA));
    page.FillAll(MakeLedValue(50, 60, 70, 200));
    page.SetLedValue(126, MakeLedValue(9, 9, 9, 200));
    colours.FillAllLeds(false);

    EXPECT_EQ(MakeLedValue(0, 0, 0, 200), page.GetLedValue(51));
    EXPECT_EQ(MakeLedValue(9, 9, 9, 200), page.GetLedValue(126));  // past the painted keys
    EXPECT_EQ((sim::Bytes{0, 0, 0}), ColourAt(0, 12));
    EXPECT_EQ((sim::Bytes{0, 0, 0}), ColourAt(0, 0));
    // Scaling by the alpha of 200 would have turned 9 into 7.
    EXPECT_EQ((sim::Bytes{9, 9, 9}), ColourAt(0, 3));     // unscaled
    EXPECT_EQ((sim::Bytes{0, 0, 0}), ColourAt(0, 5));     // no key maps here
    EXPECT_EQ((sim::Bytes{0xAA, 0xAA, 0xAA}), ColourAt(0, 40));  // past the key slots: not sent
    // The profile copy lands in the panel's group 2, although the keyboard write above went to
    // group 0, the one in the light info.
    EXPECT_EQ(MakeLedValue(0, 0, 0, 200), Stored(2, 51));
}

TEST_F(CustomColourTest, FillingOutsideModeNineteenChangesProfileButSendsNothing)
{
    page.SetMode(6);
    colours.FillAllLeds(true);
    // Key 125 is the last one a fill paints; 126 is left alone, as the clearing test shows.
    EXPECT_EQ(MakeLedValue(255, 0, 0, 0), page.GetLedValue(125));
    EXPECT_EQ(MakeLedValue(255, 0, 0, 0), Stored(2, 125));
    EXPECT_TRUE(Transfers(kWriteColours).empty());
}

TEST_F(CustomColourTest, RestoredColoursAreScaledByTheirStoredAlpha)
{
    // Unlike a fill, this upload is sent outside mode 19 too.
    page.SetMode(6);
    page.m_lightInfo.customGroup = 3;
    std::vector<uint32_t> stored(170, 0);
    stored[51] = MakeLedValue(255, 100, 0, 128);
    profile.SetCustomLightColors(stored, 3);
    colours.UploadCustomLightColors();
    // With alpha 128, 255 x 128 / 256 gives 127 and 100 x 128 / 256 gives 50, both rounded down.
    // The page's LED value keeps the unscaled colour.
    EXPECT_EQ((sim::Bytes{127, 50, 0}), ColourAt(3, 12));
    EXPECT_EQ(MakeLedValue(255, 100, 0, 128), page.GetLedValue(51));
}

TEST_F(CustomColourTest, ColoursRoundTripFromThePanelThroughTheKeyboardAndBack)
{
    page.m_lightInfo.customGroup = 2;
    colours.PaintCustomKeyColour(51);
    page.SetColour(0, 0, 255);
    colours.PaintCustomKeyColour(0);

    // Another profile state: the keyboard's memory is read back into LEDs and profile.
    page.FillAll(0);
    ASSERT_TRUE(WriteRawFile(folder.File(L"profile.Json"), R"({"Device": [{}]})"));
    profile.LoadProfile(folder.File(L"profile.Json").c_str());
    // The LEDs and the profile were emptied just before, so the colours found below can only come
    // from the keyboard's memory.
    colours.ReadCustomLightColors();

    EXPECT_EQ(MakeLedValue(255, 0, 0, 0), page.GetLedValue(51));
    EXPECT_EQ(MakeLedValue(0, 0, 255, 0), page.GetLedValue(0));
    EXPECT_EQ(MakeLedValue(255, 0, 0, 0), Stored(2, 51));
    int first = 0;
    EXPECT_EQ(3 * kKeySlots, TransferredBytes(kReadColours, &first));
    EXPECT_EQ(2 * 512, first);
}

TEST_F(CustomColourTest, GroupSelectionReachesPanelProfileAndLightState)
{
    colours.SelectCustomLightGroup(3);
    EXPECT_EQ(3, shownGroup);
    EXPECT_EQ(3, profile.GetCustomLightGroupIndex());
    EXPECT_EQ(3, page.lightState.bytes[DeviceLightState::kCustomGroup]);
    EXPECT_EQ(1, saves);
    // The group count is the first number past the end. It and -1 are ignored without a save, so
    // the counter stays at 1.
    colours.SelectCustomLightGroup(kCustomLightGroupCount);
    colours.SelectCustomLightGroup(-1);
    EXPECT_EQ(3, profile.GetCustomLightGroupIndex());
    EXPECT_EQ(1, saves);

    std::vector<uint32_t> stored(170, 0);
    stored[51] = MakeLedValue(1, 2, 3, 4);
    profile.SetCustomLightColors(stored, 3);
    page.m_lightInfo.customGroup = 3;
    colours.ApplyCustomLightGroup();
    EXPECT_EQ(MakeLedValue(1, 2, 3, 4), page.GetLedValue(51));
    // Applying a group sends the stored colour unscaled; an alpha of 4 would have reduced all
    // three bytes to zero.
    EXPECT_EQ((sim::Bytes{1, 2, 3}), ColourAt(3, 12));
}

TEST_F(CustomColourTest, NoTransferWithoutAKnownKeySlotCountOrAGroupTheKeyboardHas)
{
    keySlots = 0;
    colours.PaintCustomKeyColour(51);
    colours.ReadCustomLightColors();
    // One more slot than the page has LEDs, which counts as unknown just as zero does.
    keySlots = 171;
    colours.UploadCustomLightColors();
    keySlots = kKeySlots;
    page.m_lightInfo.customGroup = kCustomLightGroupCount;
    colours.UploadGroupColors();
    colours.ReadCustomLightColors();
    EXPECT_TRUE(Transfers(kWriteColours).empty());
    EXPECT_TRUE(Transfers(kReadColours).empty());
}

TEST_F(CustomColourTest, ColoursThatWereNotReadNeverReachTheProfileOrTheKeyboard)
{
    // The user's colours: group 2 in the profile, and other ones in the keyboard's memory.
    page.m_lightInfo.customGroup = 2;
    std::vector<uint32_t> stored(170, 0);
    stored[51] = MakeLedValue(1, 2, 3, 255);
    stored[0] = MakeLedValue(4, 5, 6, 255);
    profile.SetCustomLightColors(stored, 2);
    const sim::Bytes memory(3 * kKeySlots, 0x5A);
    product->write(sim::MemoryArea::CustomColors, 2 * 512, memory);
    // Makes the keyboard answer read requests with an error status while other commands still
    // work.
    sim::CommandFault refuse;
    refuse.kind = sim::CommandFault::Kind::Status;
    refuse.value = 0xFF;
    refuse.command = kReadColours;

    // A refused read, and a read that cannot be made without this connect's key layout.
    for (int slots : {kKeySlots, 0}) {
        SCOPED_TRACE(slots);
        keySlots = slots;
        // Faults outlast a pass of the loop, so the old one is removed before it is added again.
        product->clearFaults();
        product->addFault(refuse);
        page.FillAll(MakeLedValue(90, 90, 90, 255));  // what an effect of another mode left in the preview

        EXPECT_FALSE(colours.ReadCustomLightColors());

        EXPECT_EQ(MakeLedValue(1, 2, 3, 255), Stored(2, 51));
        EXPECT_EQ(MakeLedValue(4, 5, 6, 255), Stored(2, 0));
        EXPECT_EQ(MakeLedValue(1, 2, 3, 255), page.GetLedValue(51));  // the preview shows the profile's group
        EXPECT_TRUE(Transfers(kWriteColours).empty());
        EXPECT_EQ(memory, Slot(2));
    }
    // While the keyboard's colours of the group are unknown, nothing is built over them.
    keySlots = kKeySlots;
    // A failed read leaves the group blocked even though the slot count is valid again, since a
    // whole-slot write would replace colours nobody has seen.
    EXPECT_EQ(KeyboardCustomColours::kNotWritten, colours.UploadGroupColors());
    EXPECT_EQ(KeyboardCustomColours::kNotWritten, colours.FillAllLeds(true));
    EXPECT_TRUE(Transfers(kWriteColours).empty());
    EXPECT_EQ(memory, Slot(2));
    // A read that succeeds makes them known again.
    product->clearFaults();
    ASSERT_TRUE(colours.ReadCustomLightColors());
    // A write the keyboard refuses is reported.
    sim::CommandFault refuseWrite = refuse;
    refuseWrite.command = kWriteColours;
    product->addFault(refuseWrite);
    EXPECT_EQ(KeyboardCustomColours::kNotWritten, colours.UploadGroupColors());
    EXPECT_EQ(KeyboardCustomColours::kNotWritten, colours.FillAllLeds(true));
    product->clearFaults();
    // A refused write does not block the group: once the fault is gone the upload succeeds without
    // another read.
    EXPECT_EQ(KeyboardCustomColours::kWritten, colours.UploadGroupColors());
}

TEST_F(CustomColourTest, ChannelRefusesAddressesPastTheOffsetField)
{
    uint8_t slot[512] = {};
    DeviceCommandChannel& channel = page.CommandChannel();
    // The start is index times stride: 128 x 512 = 65536, one more than a 16-bit offset can hold.
    EXPECT_EQ(kCommandBadAddress, channel.WriteCustomColors(slot, 3 * kKeySlots, 128, 512));
    EXPECT_EQ(kCommandBadAddress, channel.ReadCustomColors(slot, 3 * kKeySlots, 128, 512));
    EXPECT_EQ(kCommandBadAddress, channel.WriteCustomColors(slot, 1, 0x10000, 1));
    // Here the start, 127 x 513 = 65151, fits, but 512 bytes from there run past 65535, so the end
    // is checked as well.
    EXPECT_EQ(kCommandBadAddress, channel.WriteCustomColors(slot, 512, 127, 513));
    // The refusals happen before anything is sent to the keyboard.
    EXPECT_TRUE(product->log().empty());
    channel.WriteCustomColors(slot, 3, 127, 512);  // 127 x 512 + 2 still fits; the device may refuse it
    ASSERT_FALSE(Transfers(kWriteColours).empty());
    EXPECT_EQ(127 * 512, Transfers(kWriteColours)[0].first);
}

TEST_F(CustomColourTest, ProfileGroupIndexOutsideTheGroupsIsNotTaken)
{
    ASSERT_TRUE(WriteRawFile(folder.File(L"profile.Json"),
                             R"({"Device": [{"CustomLightMode": {"CustomLightModeGroupIndex": 99999}}]})"));
    profile.LoadProfile(folder.File(L"profile.Json").c_str());
    colours.ApplyCustomLightGroup();
    // An index outside the groups falls back to group 0.
    EXPECT_EQ(0, shownGroup);
    ASSERT_TRUE(profile.SaveProfile());
    const std::string saved = ReadRawFile(folder.File(L"profile.Json"));
    // An array padded up to index 99999 would need at least 100000 characters, well over this
    // limit.
    EXPECT_LT(saved.size(), 40000u);  // no array grown towards the stored index
}

}  // namespace
