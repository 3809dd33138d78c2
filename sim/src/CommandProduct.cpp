/*
 * Simulates keyboards, mice, mouse pads and headsets as a set of byte areas that 64-byte request
 * frames read and write. A product has up to two devices, a cable and a receiver, and both pass
 * command frames to handleRequest. That logs the frame, looks for an injected fault, lets
 * process() work on the areas and sends the reply through the port of the device that was asked.
 * Areas, log, faults and counters are shared, so what is written over one transport is read back
 * over the other. The public methods change the same state under the bus lock, which attachLock
 * has to supply first.
 */
#include "sim/CommandProduct.h"
#include "sim/MouseDpiDefaults.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "sim/InterfaceLayouts.h"

namespace sim {

namespace {

constexpr uint8_t kReportId = 0x04;
constexpr size_t kFrameSize = 64;
// Frame layout used throughout: report id in byte 0, checksum in 1-2, command in 3, length in 4,
// offset in 5-6, reply status in 7, then 56 data bytes, which fill the 64.
constexpr size_t kDataOffset = 8;
constexpr size_t kMaxData = 56;

// Unscoped with a one-byte base, so the values compare directly with frame byte 3. BeginConfig,
// EndConfig, StartSoftLight and LinkTest touch no memory area and are handled by name in
// process().
enum Command : uint8_t {
    BeginConfig = 0x01, EndConfig = 0x02, ReadInfo = 0x03, ReadProfile = 0x05, WriteProfile = 0x06,
    ReadKeyCodes = 0x07, ReadKeyFunctions = 0x08, WriteKeyFunctions = 0x09, ReadCustomColors = 0x0A,
    WriteCustomColors = 0x0B, LightFrame = 0x12, WriteMacros = 0x15, WriteShoot = 0x17, ReadStatus = 0x1A,
    ReadKeyLeds = 0x1B, StartSoftLight = 0x1C, WriteSecondKeyFunctions = 0x27, ReadDeviceId = 0x30, LinkTest = 0xAA,
};

struct CommandArea {
    uint8_t command;
    MemoryArea area;
    bool write;
};

// Ties each memory command to its area and direction. A command found neither here nor in the
// switch of process() is answered with status 0xFF and counted as unknown.
const CommandArea kCommandAreas[] = {
    {ReadInfo, MemoryArea::Info, false},
    {ReadProfile, MemoryArea::Settings, false},
    {WriteProfile, MemoryArea::Settings, true},
    {ReadKeyCodes, MemoryArea::KeyCodes, false},
    {ReadKeyFunctions, MemoryArea::KeyFunctions, false},
    {WriteKeyFunctions, MemoryArea::KeyFunctions, true},
    {WriteSecondKeyFunctions, MemoryArea::SecondKeyFunctions, true},
    {ReadCustomColors, MemoryArea::CustomColors, false},
    {WriteCustomColors, MemoryArea::CustomColors, true},
    {LightFrame, MemoryArea::LightFrame, true},
    {WriteMacros, MemoryArea::Macros, true},
    {WriteShoot, MemoryArea::Shoot, true},
    {ReadStatus, MemoryArea::Status, false},
    {ReadKeyLeds, MemoryArea::KeyLeds, false},
    {ReadDeviceId, MemoryArea::Identity, false},
};

// Low byte first: 0x0640 is stored as 40 06. The caller makes sure that both bytes fit.
void putU16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A collection number of 0 leaves the "&col" part out, as for the headset's single interface.
// Instance and ordinal keep the paths of products with equal USB ids apart.
std::wstring interfacePath(uint16_t vid, uint16_t pid, int mi, int col, unsigned instance, int ordinal)
{
    wchar_t path[200];
    if (col > 0)
        swprintf(path, 200, L"\\\\?\\hid#vid_%04x&pid_%04x&mi_%02x&col%02x#7&%06x&0&%04x#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                 vid, pid, mi, col, instance, ordinal);
    else
        swprintf(path, 200, L"\\\\?\\hid#vid_%04x&pid_%04x&mi_%02x#7&%06x&0&%04x#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                 vid, pid, mi, instance, ordinal);
    return path;
}

// Copies byte by byte without decoding, which suits ASCII names. The cast through unsigned char
// keeps a byte of 0x80 or more from turning into a sign-extended wide character.
std::wstring widen(const char* text)
{
    std::wstring w;
    for (const char* p = text; *p; ++p) w += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return w;
}

}  // namespace

// Sums from byte 3, so the id and the checksum field do not count and the result is the same
// before and after the field is filled. Command 0x03 with length 0x10 and zeros elsewhere gives
// 0x0013. At most 61 bytes are added (61 * 255 = 15555), so 16 bits are enough.
uint16_t frameChecksum(const Bytes& frame)
{
    uint32_t sum = 0;
    for (size_t i = 3; i < frame.size() && i < kFrameSize; ++i) sum += frame[i];
    return static_cast<uint16_t>(sum & 0xFFFF);
}

// One transport of a product: its cable (command + consumer interfaces, or the headset's single
// interface) or its receiver (command + consumer interfaces of the receiver's own USB identity).
class CommandProduct::Transport_ : public SimDevice {
public:
    // Keeps a plain reference to the product, which must therefore outlive every use of this
    // device.
    Transport_(std::string name, CommandProduct& product, Transport via, std::vector<InterfaceSpec> specs)
        : SimDevice(std::move(name)), product_(product), via_(via), specs_(std::move(specs))
    {
    }

    // Versions are looked up on each call, so a change through setVersions shows without
    // rebuilding the stored specs.
    std::vector<InterfaceSpec> interfaces() const override
    {
        std::vector<InterfaceSpec> specs = specs_;
        for (InterfaceSpec& s : specs) s.versionNumber = product_.version(via_);
        return specs;
    }

    WriteOutcome onWrite(size_t interfaceIndex, uint64_t handleId, const Bytes& report) override
    {
        if (!isCommandInterface(interfaceIndex)) return {ERROR_GEN_FAILURE};
        return product_.handleRequest(via_, port_, handleId, report);
    }

    // Command frames take the same path as onWrite. This call returns just an error code, so a
    // stall becomes a general failure and a write delay is dropped. Every other report is stored
    // by handleOutputReport.
    uint32_t onSetOutputReport(size_t interfaceIndex, uint64_t handleId, const Bytes& report) override
    {
        if (!report.empty() && report[0] == kReportId && isCommandInterface(interfaceIndex)) {
            const WriteOutcome outcome = product_.handleRequest(via_, port_, handleId, report);
            return outcome.stall ? ERROR_GEN_FAILURE : outcome.error;
        }
        return product_.handleOutputReport(report);
    }

    // Does nothing while unplugged. Interfaces are picked by their layout, so the order they are
    // listed in does not matter.
    void sendConsumer(const Bytes& report)
    {
        if (!port_) return;
        for (size_t i = 0; i < specs_.size(); ++i)
            if (!isCommandInterface(i)) port_->broadcast(i, report, 0);
    }

    bool plugged() const { return port_ != nullptr; }

private:
    // The command interface takes output reports; the consumer interface only sends input.
    bool isCommandInterface(size_t index) const
    {
        // Decided by the layout and not by the index, because consumerFirst may have swapped the
        // two interfaces.
        if (index >= specs_.size()) return false;
        for (const hidseam::ReportField& f : specs_[index].layout.fields)
            if (f.kind == hidseam::ReportKind::Output) return true;
        return false;
    }

    CommandProduct& product_;
    Transport via_;
    std::vector<InterfaceSpec> specs_;
};

// Settles the model, fills the memory and then builds the interfaces of each configured transport.
// The order is fixed: fillDefaults reads the model's sensor, DPI values and device id, and the
// specs need its USB ids and name.
CommandProduct::CommandProduct(std::string name, ProductConfig config, unsigned instance)
    : name_(std::move(name)), config_(std::move(config)), seed_(instance)
{
    linked_ = config_.linked;
    const bool keyboardOrMouse = config_.kind == ProductKind::Keyboard || config_.kind == ProductKind::Mouse;
    if (keyboardOrMouse) {
        model_ = findModel(config_.model);
        // An unknown index falls back to model 5 for a keyboard and 7 for a mouse. The check after
        // it does the same for a model of the wrong kind, such as a mouse index on a keyboard.
        if (!model_) model_ = findModel(config_.kind == ProductKind::Keyboard ? 5 : 7);
        if (model_->keyboard != (config_.kind == ProductKind::Keyboard))
            model_ = findModel(config_.kind == ProductKind::Keyboard ? 5 : 7);
    } else {
        // Mouse pads and headsets have no receiver and no entry in the model catalog, so their USB
        // ids come from the configuration, with a default product id in place of 0.
        config_.hasReceiver = false;
        if (config_.productId == 0) config_.productId = config_.kind == ProductKind::MousePad ? 0x5010 : 0x7719;
    }
    fillDefaults();

    auto ordered = [this](std::vector<InterfaceSpec> specs) {
        // Only a pair can be swapped; a headset's single interface stays as it is.
        if (config_.consumerFirst && specs.size() == 2) std::swap(specs[0], specs[1]);
        return specs;
    };
    auto spec = [this](uint16_t vid, uint16_t pid, int mi, int col, unsigned inst, int ordinal,
                       hidseam::ReportLayout layout, const std::wstring& productName) {
        InterfaceSpec s;
        s.path = interfacePath(vid, pid, mi, col, inst, ordinal);
        s.vendorId = vid;
        s.productId = pid;
        s.manufacturer = L"Simulated";
        s.product = productName;
        s.layout = std::move(layout);
        return s;
    };
    const hidseam::ReportLayout consumer =
        config_.consumerButtonFirst ? consumerButtonFirstLayout() : consumerLayout();

    if (config_.hasCable) {
        std::vector<InterfaceSpec> specs;
        if (config_.kind == ProductKind::Headset) {
            specs.push_back(spec(config_.vendorId, config_.productId, 3, 0, instance, 0, headsetLayout(), L"Headset"));
        } else if (keyboardOrMouse) {
            // The consumer interface sits one collection below the command interface, and ordinals
            // are one less than collections: vendor collection 4 gives command col 4 with ordinal
            // 3 and consumer col 3 with ordinal 2.
            const int col = model_->vendorCollection;
            const std::wstring productName = widen(model_->name);
            specs.push_back(spec(model_->vendorId, model_->productId, 1, col, instance, col - 1, commandLayout(),
                                 productName));
            specs.push_back(spec(model_->vendorId, model_->productId, 1, col - 1, instance, col - 2, consumer,
                                 productName));
        } else {
            specs.push_back(spec(config_.vendorId, config_.productId, 1, 4, instance, 3, commandLayout(), L"Mouse pad"));
            specs.push_back(spec(config_.vendorId, config_.productId, 1, 3, instance, 2, consumer, L"Mouse pad"));
        }
        cable_ = std::make_shared<Transport_>(name_, *this, Transport::Cable, ordered(std::move(specs)));
    }
    if (config_.hasReceiver && keyboardOrMouse) {
        std::vector<InterfaceSpec> specs;
        const std::wstring productName = widen(model_->name) + L" receiver";
        // The raised instance number keeps receiver paths apart from the cable's even if both
        // share their USB ids: instance 5 becomes 0x805.
        specs.push_back(spec(model_->receiverVendorId, model_->receiverProductId, 1, 4, instance + 0x800, 3,
                             commandLayout(), productName));
        specs.push_back(spec(model_->receiverVendorId, model_->receiverProductId, 1, 3, instance + 0x800, 2, consumer,
                             productName));
        receiver_ = std::make_shared<Transport_>(name_ + ":rx", *this, Transport::Receiver, ordered(std::move(specs)));
    }
}

CommandProduct::~CommandProduct() = default;

// Empty when the configuration leaves the cable out; the same holds for the receiver below.
std::shared_ptr<SimDevice> CommandProduct::cable() const { return cable_; }
std::shared_ptr<SimDevice> CommandProduct::receiver() const { return receiver_; }

void CommandProduct::attachLock(std::recursive_mutex* busLock) { busLock_ = busLock; }

// Until attachLock has been called the guard owns no mutex. The lock is recursive, which lets
// switchProfile call notify while it holds its own guard.
std::unique_lock<std::recursive_mutex> CommandProduct::lock() const
{
    return busLock_ ? std::unique_lock<std::recursive_mutex>(*busLock_) : std::unique_lock<std::recursive_mutex>();
}

// at() does not create an area that does not exist, as operator[] would, and it also works on a
// const product.
CommandProduct::Area& CommandProduct::area(MemoryArea which) { return areas_.at(which); }
const CommandProduct::Area& CommandProduct::area(MemoryArea which) const { return areas_.at(which); }

// Builds the memory of a new device: zeroed areas first, then settings by kind, key tables, filler
// bytes and identity. Later steps use values set by earlier ones, above all the slot count in info
// byte 5.
void CommandProduct::fillDefaults()
{
    // Requests are checked against `usable`, not against the allocated size. The two start equal,
    // and only the macro area is narrowed later.
    auto make = [this](MemoryArea a, size_t size) { areas_[a] = Area{Bytes(size, 0), size}; };
    make(MemoryArea::Info, 64);
    make(MemoryArea::Identity, 8);
    make(MemoryArea::Settings, 4096);
    make(MemoryArea::KeyCodes, 512);
    make(MemoryArea::KeyLeds, 512);
    make(MemoryArea::KeyFunctions, 1024);
    make(MemoryArea::SecondKeyFunctions, 512);
    make(MemoryArea::CustomColors, 16 * 512);  // one slot per custom light group the program knows
    make(MemoryArea::Macros, 255 * 128);
    make(MemoryArea::Shoot, 8192);
    make(MemoryArea::Status, 64);
    make(MemoryArea::LightFrame, 1024);

    Bytes& info = area(MemoryArea::Info).bytes;
    Bytes& settings = area(MemoryArea::Settings).bytes;
    std::vector<KeyTriple> keys;
    uint8_t macroUnits = 0;
    switch (config_.kind) {
    case ProductKind::Keyboard:
        keys = keyboardKeyTriples();
        macroUnits = 32;
        // Five profiles of 34 bytes at a stride of 33: mode code, brightness 4, speed 2, red.
        for (int p = 0; p < 5; ++p) {
            // Blocks overlap by one byte: profile 1 starts at 33 and profile 2 at 66, while each
            // is 34 long. Byte 0 of the whole area holds the active profile, so the fields begin
            // at byte 1.
            uint8_t* b = &settings[p * 33];
            b[1] = 1; b[2] = 4; b[3] = 2; b[6] = 0xFF; b[22] = 1;
        }
        break;
    case ProductKind::Mouse: {
        keys = mouseKeyTriples();
        macroUnits = 16;
        const MouseDpiDefaults dpi = mouseDpiDefaults(*model_);
        const bool extended = usesExtendedSettings(*model_);
        putU16(info, 9, model_->sensor);
        info[11] = dpi.step;
        putU16(info, 12, dpi.sliderMaximum);
        putU16(info, 14, dpi.minimumDpi);
        for (int p = 0; p < 5; ++p) {
            // Mouse profiles lie 128 bytes apart, so profile 3 starts at byte 384.
            uint8_t* b = &settings[p * 128];
            b[1] = 0; b[2] = 4; b[3] = 2; b[6] = 0xFF;
            b[11] = 3;                 // report-rate choice
            for (size_t i = 0; i < dpi.stages.size(); ++i) {
                // Stage records are 9 bytes long from byte 14 of the profile: stage 2 of profile 1
                // is at 128 + 14 + 18 = 160. X goes to record bytes 2-3, Y to 4-5 and the colour
                // to 6-8.
                const size_t at = p * 128 + 14 + 9 * i;
                uint8_t* s = &settings[at];
                s[0] = 1; s[1] = 0;    // in use; X and Y alike
                putU16(settings, at + 2, dpi.stages[i]);
                putU16(settings, at + 4, dpi.stages[i]);
                s[6] = 0xFF; s[7] = static_cast<uint8_t>(i * 30); s[8] = 0;
            }
            if (extended) {
                // 0x012C is 300, low byte first. Eight stages fill bytes 14-85 of the profile, so
                // the sleep time of this layout has to lie behind them.
                b[88] = 0x2C; b[89] = 0x01;  // sleep 300 s
            } else {
                b[77] = 5; b[79] = 5;        // sleep 5 minutes
            }
        }
        break;
    }
    case ProductKind::MousePad:
        info[5] = 15;
        settings[1] = 1; settings[2] = 4; settings[3] = 2; settings[6] = 0xFF;
        break;
    case ProductKind::Headset:
        info[5] = 13;
        settings[1] = 1; settings[2] = 4; settings[3] = 2; settings[6] = 0xFF;
        break;
    }
    if (!keys.empty()) {
        // The slot count is stored in the information block, where keySlots() and the host both
        // find it.
        info[5] = static_cast<uint8_t>(keys.size());
        Bytes& codes = area(MemoryArea::KeyCodes).bytes;
        Bytes& functions = area(MemoryArea::KeyFunctions).bytes;
        Bytes& leds = area(MemoryArea::KeyLeds).bytes;
        for (size_t s = 0; s < keys.size(); ++s) {
            // Key codes and key functions start out equal, which means that no key is remapped.
            // Each slot takes three bytes, so slot 10 is at 30-32.
            for (int k = 0; k < 3; ++k) codes[3 * s + k] = functions[3 * s + k] = keys[s][k];
            leds[s] = static_cast<uint8_t>(s);
        }
    }
    info[6] = macroUnits;
    // A unit is 128 bytes: keyboards get 32 * 128 = 4096 and mice 16 * 128 = 2048. With 0 units,
    // requests that carry macro data are refused. The area is allocated for 255 units, the most
    // that info byte 6 can state, so raising that byte never needs a resize.
    area(MemoryArea::Macros).usable = static_cast<size_t>(macroUnits) * 128;
    // Has to come after info byte 5 is set, because the filler in the key areas starts where the
    // key slots end.
    seedUnownedBytes(info[5]);
    info[0] = 0x01;
    info[1] = 0x00;

    Bytes& identity = area(MemoryArea::Identity).bytes;
    // A configured id of -2 means "take the model's own". A negative result, as for a model
    // without an id, is stored as 0.
    const int id = config_.deviceId != -2 ? config_.deviceId : (model_ ? model_->deviceId : 0);
    identity[0] = 0x5A;
    identity[1] = 0x01;
    identity[3] = static_cast<uint8_t>(id < 0 ? 0 : id);

    Bytes& status = area(MemoryArea::Status).bytes;
    // Battery charge in percent, the byte that setBattery overwrites.
    status[0] = 80;
}

// Bytes no page interprets hold distinct non-zero values, different on every device, as a real device's
// memory does: a write built from a buffer that was never read (zeros) differs from one that sent them back.
void CommandProduct::seedUnownedBytes(size_t slots)
{
    // The result lies between 0x41 and 0xFE, so it is never 0 or 0xFF. With seed_ 1, an area
    // numbered 2 and byte 9, the sum is 31 + 34 + 63 = 128 and the byte becomes 0xC1. Ends past
    // the area are cut off.
    const auto seed = [this](MemoryArea which, size_t from, size_t to) {
        Bytes& bytes = area(which).bytes;
        for (size_t i = from; i < to && i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(0x41 + (seed_ * 31 + static_cast<size_t>(which) * 17 + i * 7) % 0xBE);
    };
    // Runs are half open and relative to the base: {9, 16} fills bytes 9 to 15.
    const auto seedEach = [&seed](MemoryArea which, size_t base, std::initializer_list<std::pair<size_t, size_t>> runs) {
        for (const auto& run : runs) seed(which, base + run.first, base + run.second);
    };
    switch (config_.kind) {
    case ProductKind::Keyboard:
        // Per profile (34 bytes at a stride of 33): all but the light, option and group bytes.
        for (size_t p = 0; p < 5; ++p) seedEach(MemoryArea::Settings, p * 33, {{9, 16}, {23, 25}, {26, 33}});
        break;
    case ProductKind::Mouse:
        // Per profile (128 bytes): the kept bytes between and after the option fields of the layout.
        for (size_t p = 0; p < 5; ++p) {
            // The gaps must match the fields fillDefaults writes. In the extended layout the run
            // {86, 88} stops just before the sleep time at 88-89; in the other one, byte 78 lies
            // between the two sleep bytes at 77 and 79.
            if (usesExtendedSettings(*model_))
                seedEach(MemoryArea::Settings, p * 128, {{86, 88}, {90, 91}, {95, 96}, {99, 102}, {103, 106}});
            else
                seedEach(MemoryArea::Settings, p * 128, {{78, 79}, {80, 81}, {82, 87}, {88, 97}});
        }
        break;
    case ProductKind::MousePad:
    case ProductKind::Headset:
        // Profile 0's block: everything after the colour.
        seed(MemoryArea::Settings, 9, 64);
        break;
    }
    // Past the key slots the key and colour areas belong to no key.
    const size_t keyBytes = 3 * slots;
    for (MemoryArea which : {MemoryArea::KeyCodes, MemoryArea::KeyFunctions, MemoryArea::SecondKeyFunctions})
        seed(which, keyBytes, area(which).bytes.size());
    // Each colour group has 512 bytes. With 125 slots the first 375 belong to keys and stay zero,
    // and the remaining 137 are filled.
    for (size_t group = 0; group < 16; ++group) seed(MemoryArea::CustomColors, group * 512 + keyBytes, (group + 1) * 512);
}

// Reads the information block on each call, so a write() to its byte 5 changes the slot count too.
int CommandProduct::keySlots() const
{
    auto guard = lock();
    return area(MemoryArea::Info).bytes[5];
}

// Cuts the range at the end of the area and returns nothing for an offset beyond it: 64 bytes from
// offset 500 of a 512-byte area give 12. The limit is the allocated size, so macro bytes that
// requests cannot reach are readable here.
Bytes CommandProduct::read(MemoryArea which, size_t offset, size_t length) const
{
    auto guard = lock();
    const Bytes& b = area(which).bytes;
    if (offset >= b.size()) return {};
    length = std::min(length, b.size() - offset);
    return Bytes(b.begin() + static_cast<long>(offset), b.begin() + static_cast<long>(offset + length));
}

// Bytes past the end of the area are dropped. This bypasses the request path, so nothing is logged
// or counted.
void CommandProduct::write(MemoryArea which, size_t offset, const Bytes& bytes)
{
    auto guard = lock();
    Bytes& b = area(which).bytes;
    for (size_t i = 0; i < bytes.size() && offset + i < b.size(); ++i) b[offset + i] = bytes[i];
    // Info byte 6 sets how much macro memory requests may use, so the limit is worked out again
    // after each write to that area.
    if (which == MemoryArea::Info) area(MemoryArea::Macros).usable = static_cast<size_t>(b[6]) * 128;
}

// Affects the receiver path alone: handleRequest then answers for an unreachable device and notify
// skips the receiver. The cable goes on as before.
void CommandProduct::setLinked(bool linked)
{
    auto guard = lock();
    linked_ = linked;
}

bool CommandProduct::linked() const
{
    auto guard = lock();
    return linked_;
}

void CommandProduct::setBattery(uint8_t percent, bool charging)
{
    auto guard = lock();
    Bytes& status = area(MemoryArea::Status).bytes;
    status[0] = percent;
    status[1] = charging ? 1 : 0;
}

void CommandProduct::setVersions(uint16_t cableVersion, uint16_t receiverVersion)
{
    auto guard = lock();
    config_.cableVersion = cableVersion;
    config_.receiverVersion = receiverVersion;
}

uint16_t CommandProduct::version(Transport via) const
{
    auto guard = lock();
    return via == Transport::Receiver ? config_.receiverVersion : config_.cableVersion;
}

void CommandProduct::setReplyDelay(int ms)
{
    auto guard = lock();
    config_.replyDelayMs = ms;
}

// Low byte first behind the report id: code 0x1002 gives 03 02 10.
Bytes CommandProduct::consumerReport(uint16_t code) const
{
    Bytes report(3, 0);
    report[0] = kConsumerReportId;
    report[1] = static_cast<uint8_t>(code & 0xFF);
    report[2] = static_cast<uint8_t>(code >> 8);
    return report;
}

// Counts one notification however many transports carry it. An unplugged transport drops it, and
// the receiver passes it on only while the device is linked.
void CommandProduct::notify(uint16_t code)
{
    auto guard = lock();
    ++counters_.notifications;
    const Bytes report = consumerReport(code);
    if (auto cable = std::static_pointer_cast<Transport_>(cable_)) cable->sendConsumer(report);
    if (auto receiver = std::static_pointer_cast<Transport_>(receiver_))
        if (linked_) receiver->sendConsumer(report);
}

// Stores the profile before notifying, so a host that reads the settings on the notification finds
// the new number. Only the low four bits count: profile 2 sends code 0x1002.
void CommandProduct::switchProfile(int profile)
{
    auto guard = lock();
    area(MemoryArea::Settings).bytes[0] = static_cast<uint8_t>(profile & 0x0F);
    notify(static_cast<uint16_t>(0x1000 | (profile & 0x0F)));
}

// Faults are tried in the order they were added, so an earlier one that matches hides the later
// ones.
void CommandProduct::addFault(const CommandFault& fault)
{
    auto guard = lock();
    faults_.push_back(fault);
}

void CommandProduct::clearFaults()
{
    auto guard = lock();
    faults_.clear();
}

ProductCounters CommandProduct::counters() const
{
    auto guard = lock();
    return counters_;
}

std::vector<CommandRecord> CommandProduct::log() const
{
    auto guard = lock();
    return log_;
}

// The counters and the injected faults are left as they are.
void CommandProduct::clearLog()
{
    auto guard = lock();
    log_.clear();
}

// Returns the light area up to the highest byte written since the last chunk at offset 0, so
// leftovers of a longer earlier frame are not included.
Bytes CommandProduct::lastLightFrame() const
{
    auto guard = lock();
    const Bytes& b = area(MemoryArea::LightFrame).bytes;
    return Bytes(b.begin(), b.begin() + static_cast<long>(lightFrameHigh_));
}

std::vector<Bytes> CommandProduct::headsetReports() const
{
    auto guard = lock();
    return headsetReports_;
}

// Finds the first fault that fits the request and copies it out. Negative command, spared and
// offset values place no limit, and Transport::Any fits both ways in.
bool CommandProduct::takeFault(Transport via, int command, int offset, CommandFault* fault)
{
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->command >= 0 && it->command != command) continue;
        if (it->spared >= 0 && it->spared == command) continue;
        if (it->offset >= 0 && it->offset != offset) continue;
        if (it->via != Transport::Any && it->via != via) continue;
        if (it->after > 0) {
            // A fault that is still waiting ends the search, so no later fault hits this request
            // either. With `after` at 2, the third matching request is the first to fail.
            --it->after;
            return false;
        }
        *fault = *it;
        ++counters_.faultsTaken;
        // A count of zero or less keeps the fault for good. The copy is made beforehand because
        // erasing ends the entry's life.
        if (it->times > 0 && --it->times == 0) faults_.erase(it);
        return true;
    }
    return false;
}

// Carries out one request and builds its reply, which echoes command, length and offset, with
// status 0 unless something is refused. The caller must pass a full 64-byte frame, since the
// header and data positions are read without a check.
Bytes CommandProduct::process(Transport via, const Bytes& request, bool* known)
{
    const uint8_t command = request[3];
    const uint8_t length = request[4];
    const uint16_t offset = static_cast<uint16_t>(request[5] | (request[6] << 8));
    Bytes reply(kFrameSize, 0);
    reply[0] = kReportId;
    reply[3] = command;
    reply[4] = length;
    reply[5] = request[5];
    reply[6] = request[6];
    *known = true;

    switch (command) {
    case BeginConfig: ++counters_.configDepth; break;
    // An end without a begin leaves the depth at 0 instead of going negative.
    case EndConfig: counters_.configDepth = std::max(0, counters_.configDepth - 1); break;
    case StartSoftLight: counters_.softLight = true; break;
    case LinkTest:
        // Over the cable the device is always reachable; over the receiver the answer follows
        // linked_.
        reply[8] = reply[9] = (via == Transport::Cable || linked_) ? 0xFF : 0x00;
        break;
    default: {
        const CommandArea* mapping = nullptr;
        for (const CommandArea& c : kCommandAreas)
            if (c.command == command) mapping = &c;
        if (!mapping) {
            *known = false;
            ++counters_.unknownCommands;
            reply[7] = 0xFF;
            break;
        }
        Area& a = area(mapping->area);
        // The sum is formed in size_t, so a large 16-bit offset cannot wrap round. In the 64-byte
        // information area, offset 56 allows length 8 and refuses 9.
        if (length > kMaxData || static_cast<size_t>(offset) + length > a.usable) {
            reply[7] = 0xFF;  // outside the area
            break;
        }
        if (mapping->write) {
            std::memcpy(&a.bytes[offset], &request[kDataOffset], length);
            if (command == LightFrame) {
                ++counters_.lightChunks;
                // A chunk at offset 0 starts a new frame and resets the high mark. Two chunks of
                // 56 bytes at offsets 0 and 56 then leave it at 112.
                if (offset == 0) {
                    ++counters_.lightFrames;
                    lightFrameHigh_ = 0;
                }
                lightFrameHigh_ = std::max(lightFrameHigh_, static_cast<size_t>(offset) + length);
            }
        } else {
            std::memcpy(&reply[kDataOffset], &a.bytes[offset], length);
        }
    }
    }
    // Comes last because the sum covers the status and data bytes filled in above.
    const uint16_t sum = frameChecksum(reply);
    reply[1] = static_cast<uint8_t>(sum & 0xFF);
    reply[2] = static_cast<uint8_t>(sum >> 8);
    return reply;
}

// Takes one frame from either transport. The return value tells how the write completes; the reply
// goes separately through the port. The request is logged before faults are looked at, so a
// request that fails is in the log too.
WriteOutcome CommandProduct::handleRequest(Transport via, DevicePort* port, uint64_t handleId, const Bytes& report)
{
    if (report.size() < kFrameSize || report[0] != kReportId) {
        // Such a write counts as completed, but it gets no reply and does not reach the log or the
        // request counters.
        if (port) port->note("request ignored: not a 64-byte frame with report id 4");
        return {};
    }
    const uint8_t command = report[3];
    const int offset = report[5] | (report[6] << 8);
    CommandRecord record;
    record.command = command;
    record.length = report[4];
    record.offset = static_cast<uint16_t>(offset);
    record.via = via;
    // A wrong checksum is recorded and counted, and the request is still carried out.
    record.checksumOk = frameChecksum(report) == static_cast<uint16_t>(report[1] | (report[2] << 8));
    // The length byte can say up to 255 while a frame carries 56 data bytes, so the copy is cut to
    // what is there.
    const size_t dataLength = std::min<size_t>(record.length, kMaxData);
    record.data.assign(report.begin() + kDataOffset, report.begin() + static_cast<long>(kDataOffset + dataLength));
    if (!record.checksumOk) ++counters_.checksumErrors;
    ++counters_.requests[command];
    log_.push_back(std::move(record));
    // Drops the older half in one go, so the cost of moving the entries does not fall on every
    // request.
    if (log_.size() > 20000) log_.erase(log_.begin(), log_.begin() + 10000);

    CommandFault fault;
    const bool faulty = takeFault(via, command, offset, &fault);
    if (faulty) {
        // These kinds stop the request before it touches the memory. The second switch further
        // down handles those that let it take effect and then change or hold back the reply.
        switch (fault.kind) {
        case CommandFault::Kind::WriteFailure: return {ERROR_GEN_FAILURE};
        case CommandFault::Kind::WriteStall: return {0, 0, true};
        case CommandFault::Kind::Unplug:
            if (port) port->unplugSelf();
            return {};
        default: break;
        }
    }

    bool known = true;
    Bytes reply;
    // A link test is left out because process() answers it for an unlinked device as well, with
    // zeros.
    const bool relayedDeviceOff = via == Transport::Receiver && !linked_ && command != LinkTest;
    if (relayedDeviceOff && !(config_.receiverAnswersWhenOff && (command == ReadDeviceId || command == BeginConfig))) {
        // The receiver answers for a device it cannot reach.
        reply = Bytes(kFrameSize, 0);
        reply[0] = kReportId;
        // The reply carries the link test's command instead of the one requested, which shows the
        // host that the device is off. The areas are not touched.
        reply[3] = LinkTest;
    } else {
        reply = process(via, report, &known);
    }

    int delay = config_.replyDelayMs;
    bool send = true;
    if (faulty) {
        switch (fault.kind) {
        // The request has already taken effect; only its answer is withheld.
        case CommandFault::Kind::NoReply: send = false; break;
        case CommandFault::Kind::LateReply: delay = fault.delayMs; break;
        case CommandFault::Kind::Status: reply[7] = fault.value; break;
        case CommandFault::Kind::NotLinked: reply[3] = LinkTest; break;
        case CommandFault::Kind::WrongEcho: reply[3] = fault.value; break;
        case CommandFault::Kind::ShortReply: reply.resize(std::min<size_t>(fault.value, reply.size())); break;
        case CommandFault::Kind::LinkTestFail: reply[8] = reply[9] = 0; break;
        case CommandFault::Kind::StaleReply: {
            // The previous reply is sent first and without delay, followed by the real one. If
            // both would echo the same command, bit 7 is flipped (0x05 becomes 0x85), so the old
            // reply cannot pass for the answer.
            Bytes stale = lastReply_.empty() ? reply : lastReply_;
            if (stale[3] == command) stale[3] = static_cast<uint8_t>(command ^ 0x80);
            if (port) port->reply(handleId, stale, 0);
            break;
        }
        default: break;
        }
    }
    // Kept after the fault's changes and even when it is not sent, as material for a later stale
    // reply.
    lastReply_ = reply;
    if (send && port) port->reply(handleId, reply, delay);
    // Only the completion of the write is held up; the reply keeps its normal delay and can reach
    // the host first.
    if (faulty && fault.kind == CommandFault::Kind::SlowWrite) return {0, fault.delayMs, false};
    return {};
}

// Accepts any report and keeps the latest 24 in order of arrival, while the counter goes on
// counting all of them.
uint32_t CommandProduct::handleOutputReport(const Bytes& report)
{
    ++counters_.outputReports;
    headsetReports_.push_back(report);
    if (headsetReports_.size() > 24) headsetReports_.erase(headsetReports_.begin());
    return 0;
}

}  // namespace sim
