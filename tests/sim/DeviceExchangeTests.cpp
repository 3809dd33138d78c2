// A few exchanges per device kind, through the seam as the programs make them.
#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "sim/InterfaceLayouts.h"

using namespace simtest;

namespace {

// Drives simulated devices through Windows HID calls and checks both the reply bytes and the state
// held by the product object. Tests put products on a scoped bus, look up an interface path, and
// let Channel own the overlapped handle while send frames a command and waits for its reply. In a
// reply, byte 3 echoes the command, byte 4 the length, bytes 5 and 6 the offset, byte 7 holds the
// status and data starts at byte 8. Cable and receiver paths reach the same product, so a write
// through one can be read through the other.
struct Channel {
    HANDLE handle;
    explicit Channel(const std::wstring& path) : handle(openOverlapped(path)) {}
    ~Channel()
    {
        // A failed open leaves INVALID_HANDLE_VALUE here, which must not be passed to CloseHandle.
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    // An empty result means that no reply came. Reading it with at() then throws and fails the
    // test, whereas plain indexing needs a size check first.
    std::vector<uint8_t> send(uint8_t command, uint8_t length = 0, uint16_t offset = 0,
                              const std::vector<uint8_t>& data = {}, DWORD timeoutMs = 1000)
    {
        return exchangeFrame(handle, frame(command, length, offset, data), timeoutMs);
    }
};

HIDD_ATTRIBUTES attributesOf(const std::wstring& path)
{
    HIDD_ATTRIBUTES a{};
    // Zero access rights are enough to query attributes, and sharing both ways lets this open
    // coexist with other handles to the same path.
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    HidD_GetAttributes(h, &a);
    CloseHandle(h);
    return a;
}

TEST(Devices, EveryNamedModelOnCableAndReceiver)
{
    for (const sim::ModelInfo& model : sim::allModels()) {
        SCOPED_TRACE(model.name);
        // A new bus for each model lets the name "d" be reused and keeps the previous model's
        // interfaces out of the lookups.
        sim::ScopedBus bus;
        sim::ProductConfig config;
        config.kind = model.keyboard ? sim::ProductKind::Keyboard : sim::ProductKind::Mouse;
        config.model = model.index;
        // The two versions differ so that the attribute checks below can tell a cable path from a
        // receiver path.
        config.cableVersion = 0x0105;
        config.receiverVersion = 0x0103;
        bus->addProduct("d", config);

        const std::wstring cable = pathOf(*bus, "d", 0);
        wchar_t expected[64];
        swprintf(expected, 64, L"vid_%04x&pid_%04x&mi_01&col%02x", model.vendorId, model.productId,
                 model.vendorCollection);
        EXPECT_NE(cable.find(expected), std::wstring::npos);
        // Interface 1 must sit in the collection just before the vendor one: if vendorCollection
        // is 5, interface 0 has col05 and interface 1 has col04.
        swprintf(expected, 64, L"&col%02x", model.vendorCollection - 1);
        EXPECT_NE(pathOf(*bus, "d", 1).find(expected), std::wstring::npos);
        swprintf(expected, 64, L"vid_%04x&pid_%04x&mi_01&col04", model.receiverVendorId, model.receiverProductId);
        EXPECT_NE(pathOf(*bus, "d:rx", 0).find(expected), std::wstring::npos);
        EXPECT_EQ(attributesOf(cable).VersionNumber, 0x0105);
        EXPECT_EQ(attributesOf(pathOf(*bus, "d:rx", 0)).VersionNumber, 0x0103);

        for (const char* device : {"d", "d:rx"}) {
            Channel channel(pathOf(*bus, device, 0));
            const auto identity = channel.send(0x30, 6);
            ASSERT_EQ(identity.size(), 64u);
            EXPECT_EQ(identity[3], 0x30);
            EXPECT_EQ(identity[7], 0);
            // Byte 11 is the fourth data byte (8 + 3). A model table entry with a negative device
            // id must be reported as 0.
            EXPECT_EQ(identity[11], model.deviceId < 0 ? 0 : model.deviceId);
            const auto info = channel.send(0x03, 24);
            // The sixth data byte tells the kinds apart: 125 for keyboards, 11 for mice.
            EXPECT_EQ(info[8 + 5], model.keyboard ? 125 : 11);
        }
    }
}

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::ProductConfig config;
        config.model = 13;
        mouse = bus->addProduct("mouse", config);
    }
    // Declared before the product pointer, so the pointer is released first when the fixture is
    // destroyed.
    sim::ScopedBus bus;
    std::shared_ptr<sim::CommandProduct> mouse;
};

TEST_F(MouseTest, OneStateThroughCableAndReceiverWithChunkedTransfers)
{
    Channel cable(pathOf(*bus, "mouse", 0));
    Channel receiver(pathOf(*bus, "mouse:rx", 0));
    // 56 bytes fill a 64-byte frame after its 8 header bytes. The values 1 to 56 are all
    // different, so a shifted or swapped chunk cannot pass the comparison.
    std::vector<uint8_t> block(56);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i + 1);
    EXPECT_EQ(cable.send(0x01).at(3), 0x01);
    EXPECT_EQ(cable.send(0x06, 56, 128, block).at(7), 0);
    // Closes what 0x01 opened. The configDepth check at the end relies on this pair being
    // balanced.
    EXPECT_EQ(cable.send(0x02).at(3), 0x02);
    EXPECT_EQ(mouse->read(sim::MemoryArea::Settings, 128, 56), block);

    // The receiver reads use 24-byte chunks: offsets 128 and 152 return block bytes 0 to 23 and 24
    // to 47, so the last 8 bytes are checked only by the direct read above.
    const auto first = receiver.send(0x05, 24, 128);
    const auto second = receiver.send(0x05, 24, 152);
    ASSERT_EQ(first.size(), 64u);
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + 24, first.begin() + 8));
    EXPECT_TRUE(std::equal(block.begin() + 24, block.begin() + 48, second.begin() + 8));
    const auto link = receiver.send(0xAA);
    EXPECT_EQ(link[3], 0xAA);
    // 0xFF in the first data byte is the answer while the mouse is linked; the unlinked test
    // expects another value.
    EXPECT_EQ(link[8], 0xFF);

    const auto log = mouse->log();
    // Three cable commands followed by three receiver commands. Entry 1 is therefore the 0x06
    // write and entry 3 the first receiver read.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[1].data, block);
    EXPECT_EQ(log[3].via, sim::Transport::Receiver);
    EXPECT_EQ(mouse->counters().checksumErrors, 0);
    EXPECT_EQ(mouse->counters().configDepth, 0);
}

// Kestro takes read data only from a reply that echoes the request's command, data length and offset, as a
// real device's replies do; the simulated ones must too, on both transports.
TEST_F(MouseTest, RepliesEchoCommandLengthAndOffset)
{
    Channel cable(pathOf(*bus, "mouse", 0));
    Channel receiver(pathOf(*bus, "mouse:rx", 0));
    struct Case {
        // A pointer, because a copied Channel would close the same handle a second time.
        Channel* channel;
        uint8_t command;
        uint8_t length;
        uint16_t offset;
    };
    // Offsets such as 0x0138 have different nonzero low and high bytes, so swapped bytes would be
    // noticed: the reply must carry 0x38 and then 0x01.
    const Case cases[] = {
        {&cable, 0x05, 56, 0x0138}, {&cable, 0x03, 24, 0},   {&cable, 0x30, 6, 0},
        {&receiver, 0x05, 24, 0x0098}, {&receiver, 0xAA, 0, 0}, {&cable, 0x06, 8, 0x0180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Only the 0x06 case sends a payload; the other cases pass a length and no data.
        const std::vector<uint8_t> data(c.command == 0x06 ? c.length : 0, 0x11);
        const auto reply = c.channel->send(c.command, c.length, c.offset, data);
        ASSERT_EQ(reply.size(), 64u);
        EXPECT_EQ(reply[3], c.command);
        EXPECT_EQ(reply[4], c.length);
        EXPECT_EQ(reply[5], c.offset & 0xFF);
        EXPECT_EQ(reply[6], c.offset >> 8);
    }
}

TEST_F(MouseTest, ReceiverWithoutItsDeviceAnswersAA)
{
    mouse->setLinked(false);
    Channel receiver(pathOf(*bus, "mouse:rx", 0));
    const auto link = receiver.send(0xAA);
    EXPECT_EQ(link[3], 0xAA);
    EXPECT_NE(link[8], 0xFF);
    EXPECT_NE(link[9], 0xFF);
    // With the mouse away, a settings read is answered with 0xAA in place of its own echo, so a
    // caller must check byte 3 before using the data.
    EXPECT_EQ(receiver.send(0x05, 1).at(3), 0xAA);
    EXPECT_EQ(receiver.send(0x30, 6).at(11), 5);  // identification still answered by the receiver
    mouse->setLinked(true);
    EXPECT_EQ(receiver.send(0x05, 1).at(3), 0x05);
}

TEST_F(MouseTest, InjectedFaults)
{
    Channel cable(pathOf(*bus, "mouse", 0));
    struct Case {
        sim::CommandFault fault;
        const char* what;
        bool replied;
        uint8_t echo;
        uint8_t status;
    };
    using K = sim::CommandFault::Kind;
    // Each fault names command 0x05 and a count of 1. The value after the delay becomes the status
    // for Status and the echoed command for WrongEcho.
    const Case cases[] = {
        {{K::Status, 0x05, -1, 1, 0, 0xFF}, "status FF", true, 0x05, 0xFF},
        {{K::Status, 0x05, -1, 1, 0, 0xFE}, "status FE", true, 0x05, 0xFE},
        {{K::NotLinked, 0x05, -1, 1}, "AA", true, 0xAA, 0},
        {{K::WrongEcho, 0x05, -1, 1, 0, 0x07}, "wrong echo", true, 0x07, 0},
        {{K::NoReply, 0x05, -1, 1}, "no reply", false, 0, 0},
        {{K::LateReply, 0x05, -1, 1, 300}, "late", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mouse->addFault(c.fault);
        // The 150 ms wait is shorter than the 300 ms delay of the late case, which therefore looks
        // the same as no reply.
        const auto reply = cable.send(0x05, 1, 0, {}, 150);
        EXPECT_EQ(!reply.empty(), c.replied);
        if (c.replied) {
            EXPECT_EQ(reply[3], c.echo);
            EXPECT_EQ(reply[7], c.status);
        }
        EXPECT_EQ(cable.send(0x05, 1).at(7), 0);  // one time only
    }
    // The late reply is still queued: it is the stale reply the next exchange reads first.
    HidD_FlushQueue(cable.handle);

    mouse->addFault({K::StaleReply, 0x03, -1, 1});
    HANDLE h = cable.handle;
    const auto stale = exchangeFrame(h, frame(0x03, 34));
    // The injected reply comes first and has another echo. The real answer to 0x03 stays queued
    // behind it, so one more read must find it.
    EXPECT_NE(stale.at(3), 0x03);
    EXPECT_EQ(readReport(h, 64, 1000).at(3), 0x03);

    mouse->addFault({K::WriteFailure, 0x01, -1, 1});
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const auto begin = frame(0x01);
    // An immediate failure: the error comes from WriteFile itself, with nothing left pending, so
    // the same OVERLAPPED can be used again below.
    EXPECT_FALSE(WriteFile(h, begin.data(), 64, nullptr, &ov));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_GEN_FAILURE));

    mouse->addFault({K::WriteStall, 0x01, -1, 1});
    EXPECT_FALSE(WriteFile(h, begin.data(), 64, nullptr, &ov));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    // The event staying unsignalled for 100 ms shows that the write is really held back and not
    // just slow to report.
    EXPECT_EQ(WaitForSingleObject(ov.hEvent, 100), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(CancelIo(h));
    DWORD done = 0;
    // Waiting with TRUE makes sure the cancelled write has finished with the OVERLAPPED and its
    // event before the event is closed.
    EXPECT_FALSE(GetOverlappedResult(h, &ov, &done, TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
    CloseHandle(ov.hEvent);

    // Unplug between chunks: the first chunk stays written, the second write fails.
    mouse->addFault({K::Unplug, 0x06, 56, 1, 0, 0, sim::Transport::Cable});
    std::vector<uint8_t> data(56, 0x5A);
    EXPECT_EQ(cable.send(0x06, 56, 0, data).at(7), 0);
    // This write's offset, 56, is the one named in the Unplug fault, so the write at offset 0 gets
    // through and this one finds the device gone.
    EXPECT_TRUE(cable.send(0x06, 56, 56, data).empty());
    EXPECT_FALSE(bus->isPlugged("mouse"));
    // The product object outlives its unplugged interface, so its memory can still be read
    // directly.
    EXPECT_EQ(mouse->read(sim::MemoryArea::Settings, 0, 2), std::vector<uint8_t>(2, 0x5A));
}

TEST_F(MouseTest, OutOfAreaTransfersAndUnknownCommandsGetStatusFF)
{
    Channel cable(pathOf(*bus, "mouse", 0));
    // The area is 2048 bytes. A 56-byte write at 1992 ends exactly at its limit, while one at 1994
    // would end at 2050 and must be refused.
    const uint16_t macroCapacity = 16 * 128;
    EXPECT_EQ(cable.send(0x15, 56, macroCapacity - 56, std::vector<uint8_t>(56, 1)).at(7), 0);
    EXPECT_EQ(cable.send(0x15, 56, macroCapacity - 54, std::vector<uint8_t>(56, 1)).at(7), 0xFF);
    // One byte more than the 56 data bytes a frame can hold.
    EXPECT_EQ(cable.send(0x05, 57).at(7), 0xFF);
    EXPECT_EQ(cable.send(0x0C).at(7), 0xFF);
    // Only 0x0C counts as unknown; the refused transfers above return the same status without
    // raising this counter.
    EXPECT_EQ(mouse->counters().unknownCommands, 1);
}

TEST(Devices, KeyboardNotificationsKeyTablesAndCustomColours)
{
    sim::ScopedBus bus;
    sim::ProductConfig config;
    config.kind = sim::ProductKind::Keyboard;
    config.model = 11;
    auto keyboard = bus->addProduct("kb", config);
    Channel receiver(pathOf(*bus, "kb:rx", 0));
    HANDLE notifications = openOverlapped(pathOf(*bus, "kb:rx", 1));

    const auto codes = receiver.send(0x07, 24, 0);
    EXPECT_EQ(codes[8], 0x20);
    EXPECT_EQ(codes[10], 0x29);  // slot 0 = Esc
    const auto leds = receiver.send(0x1B, 24, 0);
    EXPECT_EQ(leds[9], 1);
    std::vector<uint8_t> red(24, 0);
    red[0] = 0xFF;
    // The frame offset is the byte offset in the colour area: 2 * 512 is 1024, where the direct
    // read then finds 0xFF.
    EXPECT_EQ(receiver.send(0x0B, 24, 2 * 512, red).at(7), 0);
    EXPECT_EQ(keyboard->read(sim::MemoryArea::CustomColors, 1024, 1), std::vector<uint8_t>{0xFF});
    EXPECT_EQ(receiver.send(0x1C).at(3), 0x1C);
    EXPECT_TRUE(keyboard->counters().softLight);

    keyboard->switchProfile(3);
    const auto note = readReport(notifications, 3, 1000);
    ASSERT_EQ(note.size(), 3u);
    // The code follows the report ID with its low byte first: 0x03 then 0x10 gives 0x1003.
    EXPECT_EQ(note[1] | note[2] << 8, 0x1003);
    // Switching the profile also updates the first settings byte, so the notification and the
    // stored state agree.
    EXPECT_EQ(receiver.send(0x05, 1).at(8), 3);

    keyboard->setLinked(false);
    keyboard->notify(0x0501);  // not relayed while the keyboard is away from its receiver
    DWORD error = 0;
    EXPECT_TRUE(readReport(notifications, 3, 100, &error).empty());
    CloseHandle(notifications);
}

TEST(Devices, MousePadAndHeadset)
{
    sim::ScopedBus bus;
    sim::ProductConfig pad;
    pad.kind = sim::ProductKind::MousePad;
    auto mousePad = bus->addProduct("pad", pad);
    sim::ProductConfig headsetConfig;
    headsetConfig.kind = sim::ProductKind::Headset;
    auto headset = bus->addProduct("hs", headsetConfig);
    // A mouse pad has no receiver side, so the lookup gives null.
    EXPECT_EQ(bus->device("pad:rx"), nullptr);

    Channel padChannel(pathOf(*bus, "pad", 0));
    std::vector<uint8_t> block(21, 7);
    EXPECT_EQ(padChannel.send(0x06, 21, 64, block).at(7), 0);   // written at idx x 64
    const auto profile2 = padChannel.send(0x05, 34, 66);          // read at p x 33: overlaps the write
    EXPECT_EQ(profile2.at(8), 7);
    // The write covers 64 to 84 and the read starts at 66, so 19 bytes overlap. Data byte 19 is
    // offset 85, the first one not written.
    EXPECT_EQ(profile2.at(8 + 19), 0);
    EXPECT_EQ(mousePad->read(sim::MemoryArea::Settings, 64, 21), block);
    for (int chunk = 0; chunk < 2; ++chunk)
        EXPECT_EQ(padChannel.send(0x12, chunk ? 11 : 34, chunk ? 34 : 0, std::vector<uint8_t>(56, 9)).at(7), 0);
    // Two chunks of 34 and 11 bytes make one 45-byte frame, counted once and not per chunk.
    EXPECT_EQ(mousePad->counters().lightFrames, 1);
    EXPECT_EQ(mousePad->lastLightFrame().size(), 45u);

    const std::wstring headsetPath = pathOf(*bus, "hs", 0);
    EXPECT_NE(headsetPath.find(L"mi_03#"), std::wstring::npos);
    Channel headsetChannel(headsetPath);
    std::vector<uint8_t> light(17, 0);
    light[0] = 0xFF;
    light[1] = 0x22;
    light[2] = 0xAA;
    light[4] = 247;
    EXPECT_TRUE(HidD_SetOutputReport(headsetChannel.handle, light.data(), 17));
    // One byte short of the 17-byte report: it must be refused and leave no entry, which is why
    // one report is expected below.
    EXPECT_FALSE(HidD_SetOutputReport(headsetChannel.handle, light.data(), 16));
    ASSERT_EQ(headset->headsetReports().size(), 1u);
    EXPECT_EQ(headset->headsetReports()[0], light);
    EXPECT_EQ(headsetChannel.send(0x1A, 6).at(8), 80);  // battery
}

TEST(Devices, ControlCommandsDriveTheSameState)
{
    sim::ScopedBus bus;
    EXPECT_EQ(bus->control("add mouse m model=9 linked=0"), "ok m");
    EXPECT_EQ(bus->control("poke m settings 0 0102"), "ok");
    EXPECT_EQ(bus->control("mem m settings 0 2"), "ok 0102");
    EXPECT_EQ(bus->control("fault m status cmd=5 times=1"), "ok");
    EXPECT_EQ(bus->control("battery m 91 1"), "ok");
    // Memory is printed as hex, so the decimal 91 set above reads back as 5B.
    EXPECT_EQ(bus->control("mem m status 0 2"), "ok 5B01");
    EXPECT_EQ(bus->control("link m on"), "ok");
    EXPECT_TRUE(bus->product("m")->linked());
    EXPECT_EQ(bus->control("unplug m:rx"), "ok changed");
    EXPECT_EQ(bus->control("devices"), "ok m plugged\nm:rx unplugged");
    EXPECT_EQ(bus->control("fault m bogus").rfind("error", 0), 0u);
    EXPECT_EQ(bus->control("mem nobody info 0 1"), "error no product nobody");
    Channel cable(pathOf(*bus, "m", 0));
    // Uses up the fault queued earlier by the control command; the steps in between did not
    // consume it.
    EXPECT_EQ(cable.send(0x05, 1).at(7), 0xFF);
    const std::string trace = bus->control("trace device=m");
    // The filter matches the whole device name, so "m" must not let lines of "m:rx" through.
    EXPECT_EQ(trace.find(" m:rx "), std::string::npos);
    EXPECT_NE(trace.find(" m 0 write 0 04"), std::string::npos);
    EXPECT_NE(bus->control("counters m").find("cmd05=1"), std::string::npos);
}

TEST(Devices, ShippedConfigurationsLoad)
{
    for (const char* file : {"firmware-update.txt", "every-model.txt", "pad-and-headset.txt"}) {
        SCOPED_TRACE(file);
        sim::ScopedBus bus;
        // The configuration files run on a bus that already holds a keyboard and a mouse under
        // these names.
        bus->control("add keyboard keyboard model=5");
        bus->control("add mouse mouse model=7");
        const std::string path = std::string(SIM_CONFIG_DIR) + "/" + file;
        FILE* in = fopen(path.c_str(), "r");
        ASSERT_NE(in, nullptr) << path;
        char line[512];
        int commands = 0;
        while (fgets(line, sizeof line, in)) {
            std::string command(line);
            while (!command.empty() && (command.back() == '\n' || command.back() == '\r')) command.pop_back();
            if (command.empty() || command[0] == '#') continue;
            EXPECT_EQ(bus->control(command).rfind("ok", 0), 0u) << command;
            ++commands;
        }
        fclose(in);
        // Without this, a file holding only comments or blank lines would pass.
        EXPECT_GT(commands, 0);
    }
}

}  // namespace
