// A keyboard, mouse, mouse pad or headset that speaks the 64-byte command protocol: one device
// state (memory areas, link state, faults, counters) reachable through its cable interfaces and,
// for keyboards and mice, through its 2.4 GHz receiver ("<name>:rx"), which relays while the
// device is linked and answers 0xAA while it is not.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/ModelCatalog.h"
#include "sim/SimDevice.h"

namespace sim {

enum class ProductKind { Keyboard, Mouse, MousePad, Headset };
enum class Transport { Any, Cable, Receiver };

// Memory areas and the commands that address them (offset = request bytes 5-6):
//   Info 0x03 (64 bytes), Identity 0x30 (8), Settings 0x05/0x06 (4096), KeyCodes 0x07 (512),
//   KeyLeds 0x1B (512), KeyFunctions 0x08/0x09 (bank x 512, 1024), SecondKeyFunctions 0x27 (512),
//   CustomColors 0x0A/0x0B (16 groups x 512), Macros 0x15 (info byte 6 x 128 usable), Shoot 0x17
//   (8192), Status 0x1A (64), LightFrame 0x12 (1024).
enum class MemoryArea {
    Info, Identity, Settings, KeyCodes, KeyLeds, KeyFunctions, SecondKeyFunctions, CustomColors, Macros, Shoot,
    Status, LightFrame
};

struct ProductConfig {
    ProductKind kind = ProductKind::Mouse;
    int model = 7;                  // 4-18 for keyboards and mice (ModelCatalog)
    bool hasCable = true;
    bool hasReceiver = true;        // keyboards and mice only
    bool cablePlugged = true;
    bool receiverPlugged = true;
    bool linked = true;             // the device is on and paired with its receiver
    uint16_t cableVersion = 0x0110;     // HID VersionNumber of the cable interfaces
    uint16_t receiverVersion = 0x0110;  // HID VersionNumber of the receiver interfaces
    int deviceId = -2;              // identity block byte 3; -2: the model's own
    uint16_t vendorId = 0x320F;     // mouse pad and headset only (no model row names them)
    uint16_t productId = 0;         // mouse pad default 0x5010, headset 0x7719
    bool consumerFirst = false;     // enumerate the consumer interface before the command interface
    bool consumerButtonFirst = false;  // consumer report whose first item is a button array
    bool receiverAnswersWhenOff = true;  // receiver answers 0x01/0x30 itself while its device is off
    int replyDelayMs = 0;           // every reply comes this late

    // A product of the kind and model, everything else as above.
    static ProductConfig Of(ProductKind kind, int model)
    {
        ProductConfig config;
        config.kind = kind;
        config.model = model;
        return config;
    }
};

// One injected misbehaviour. It applies to requests with the given command (-1: any) and offset
// (-1: any) arriving through the given transport, `times` times (-1: until cleared).
struct CommandFault {
    enum class Kind {
        NoReply,       // the request is taken, nothing comes back
        LateReply,     // the reply comes after delayMs
        StaleReply,    // a reply to another command is queued before the right one
        Status,        // reply status byte 7 = value (0xFF, 0xFE, ...)
        NotLinked,     // reply byte 3 = 0xAA, as a receiver without its device
        WrongEcho,     // reply byte 3 = value
        WriteFailure,  // WriteFile fails
        WriteStall,    // WriteFile never completes
        SlowWrite,     // WriteFile completes after delayMs
        ShortReply,    // the reply is cut to `value` bytes
        Unplug,        // the transport is unplugged when the request arrives
        LinkTestFail,  // a link test answers with bytes 8 and 9 = 0 even while linked
    };
    Kind kind = Kind::NoReply;
    int command = -1;
    int offset = -1;
    int times = -1;
    int delayMs = 0;
    uint8_t value = 0;
    Transport via = Transport::Any;
    int after = 0;  // matching requests that pass untouched before the fault starts
    int spared = -1;  // a command the fault leaves alone (-1: none), e.g. the link test of a receiver that answers it
};

struct ProductCounters {
    std::map<int, int> requests;   // by command code
    int checksumErrors = 0;
    int unknownCommands = 0;
    int lightFrames = 0;           // 0x12 chunks at offset 0
    int lightChunks = 0;
    int configDepth = 0;           // open BEGIN_CONFIG without END_CONFIG
    bool softLight = false;        // 0x1C received
    int notifications = 0;
    int outputReports = 0;         // headset: HidD_SetOutputReport calls
    int faultsTaken = 0;           // requests a fault answered (refused, delayed, left unanswered, ...)
};

// One request as the device decoded it.
struct CommandRecord {
    uint8_t command = 0;
    uint8_t length = 0;
    uint16_t offset = 0;
    Bytes data;                    // request bytes 8.. for the length given (write commands)
    Transport via = Transport::Cable;
    bool checksumOk = true;
};

class CommandProduct {
public:
    CommandProduct(std::string name, ProductConfig config, unsigned instance);
    ~CommandProduct();

    const std::string& name() const { return name_; }
    ProductKind kind() const { return config_.kind; }
    const ModelInfo* model() const { return model_; }
    std::shared_ptr<SimDevice> cable() const;
    std::shared_ptr<SimDevice> receiver() const;

    Bytes read(MemoryArea area, size_t offset, size_t length) const;
    void write(MemoryArea area, size_t offset, const Bytes& bytes);
    int keySlots() const;  // information block byte 5

    void setLinked(bool linked);
    bool linked() const;
    void setBattery(uint8_t percent, bool charging);
    void setVersions(uint16_t cableVersion, uint16_t receiverVersion);
    void setReplyDelay(int ms);
    // A notification code on the consumer interface of the cable and, while linked, of the receiver.
    void notify(uint16_t code);
    // A device-side profile switch: settings byte 0 = profile, then notification 0x10nn.
    void switchProfile(int profile);

    void addFault(const CommandFault& fault);
    void clearFaults();

    ProductCounters counters() const;
    std::vector<CommandRecord> log() const;
    void clearLog();
    Bytes lastLightFrame() const;                 // LightFrame area up to the highest byte written
    std::vector<Bytes> headsetReports() const;    // last 24 output reports, oldest first

    // Used by the transport devices (bus lock held).
    WriteOutcome handleRequest(Transport via, DevicePort* port, uint64_t handleId, const Bytes& report);
    uint32_t handleOutputReport(const Bytes& report);
    void attachLock(std::recursive_mutex* busLock);
    Bytes consumerReport(uint16_t code) const;
    const ProductConfig& config() const { return config_; }
    uint16_t version(Transport via) const;

private:
    class Transport_;
    struct Area {
        Bytes bytes;
        size_t usable;
    };

    std::unique_lock<std::recursive_mutex> lock() const;
    Area& area(MemoryArea which);
    const Area& area(MemoryArea which) const;
    void fillDefaults();
    void seedUnownedBytes(size_t slots);
    bool takeFault(Transport via, int command, int offset, CommandFault* fault);
    Bytes process(Transport via, const Bytes& request, bool* known);

    std::string name_;
    ProductConfig config_;
    size_t seed_ = 0;
    const ModelInfo* model_ = nullptr;
    std::recursive_mutex* busLock_ = nullptr;
    std::map<MemoryArea, Area> areas_;
    bool linked_ = true;
    size_t lightFrameHigh_ = 0;
    std::vector<CommandFault> faults_;
    ProductCounters counters_;
    std::vector<CommandRecord> log_;
    std::vector<Bytes> headsetReports_;
    Bytes lastReply_;
    std::shared_ptr<SimDevice> cable_;
    std::shared_ptr<SimDevice> receiver_;
};

// The 64-byte frame checksum: low 16 bits of the sum of bytes 3..63.
uint16_t frameChecksum(const Bytes& frame);

}  // namespace sim
