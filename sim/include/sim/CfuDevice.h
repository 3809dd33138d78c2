// A simulated device that takes firmware by CFU (component firmware update) over HID: it answers the
// firmware-version feature report, offers and content packets, records everything it received and
// rebuilds the image, and can be scripted to answer offers and content blocks in any way.
//
// Usage in a test (in-process):
//   sim::ScopedBus bus;
//   auto cfu = bus->addCfuDevice("cfu", sim::CfuConfig{});   // plugged at once
//   cfu->scriptOffers({sim::CfuOfferAnswer::busy(), sim::CfuOfferAnswer::accept()});
//   cfu->setContentAnswer(10, sim::CfuContentAnswer::status(2));
//   ... run the updater ...
//   EXPECT_TRUE(cfu->snapshot().updateCompleted);
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sim/SimDevice.h"

namespace sim {

struct CfuComponent {
    uint32_t firmwareVersion = 0x10003001;  // 1.0.3.2 in the updater's A.B.C.D split
    uint8_t bank = 2;                       // bits 0-1 of the information word
    uint8_t budRole = 0;                    // bits 2-3
    uint8_t componentId = 0x0F;             // bits 8-15
};

struct CfuConfig {
    uint16_t vendorId = 0x320F;
    uint16_t productId = 0x5055;
    uint16_t usagePage = 0xFF0B;
    uint16_t usage = 0x0104;
    uint16_t versionNumber = 0x0100;  // HID attributes VersionNumber
    uint8_t interfaceNumber = 2;      // the path's "&mi_" number
    // Report ids and data sizes (each report is 1 id byte + data).
    uint8_t versionReportId = 0x20;       // feature, usage 0x62
    uint8_t offerResponseReportId = 0x25; // input, usage 0x8A
    uint8_t contentResponseReportId = 0x22;  // input, usage 0x66
    uint8_t offerReportId = 0x25;         // output, usage 0x8E
    uint8_t contentReportId = 0x20;       // output, usage 0x61
    uint16_t featureDataBytes = 60;       // FeatureReportByteLength = 61
    uint16_t inputDataBytes = 16;         // InputReportByteLength = 17
    uint16_t outputDataBytes = 60;        // OutputReportByteLength = 61
    bool omitVersionUsage = false;        // leave out the 0x62 value cap (the host cannot resolve it)
    // Version report bytes 2-4; bits 0-3 of the last are the CFU protocol revision, 2.
    uint8_t headerBytes[3] = {0, 0, 0x02};
    std::vector<CfuComponent> components = {CfuComponent{}};
    int responseDelayMs = 0;              // every response comes this late
    // Once the device resets after a completed update: the offered component takes the offered version
    // and the bank of the image, and the interface's HID VersionNumber becomes this value (0: unchanged).
    uint16_t versionNumberAfterUpdate = 0;
};

// The answer to one offer. The status goes to byte 13 of the offer response.
struct CfuOfferAnswer {
    int status = 0x01;          // 0 skip, 1 accept, 2 reject, 3 busy, 4 command ready, 0xFF not supported, or any byte
    bool noResponse = false;    // nothing comes back
    bool writeFailure = false;  // HidD_SetOutputReport fails
    uint8_t rejectReason = 0;
    static CfuOfferAnswer accept() { return {0x01}; }
    static CfuOfferAnswer skip() { return {0x00}; }
    static CfuOfferAnswer reject(uint8_t reason = 0) { return {0x02, false, false, reason}; }
    static CfuOfferAnswer busy() { return {0x03}; }
    static CfuOfferAnswer commandReady() { return {0x04}; }
    static CfuOfferAnswer notSupported() { return {0xFF}; }
    static CfuOfferAnswer withStatus(uint8_t status) { return {status}; }
    static CfuOfferAnswer none() { return {0, true}; }
    static CfuOfferAnswer failWrite() { return {0, false, true}; }
};

// The answer to one content packet.
struct CfuContentAnswer {
    int status = 0;             // byte 5 of the content response
    int sequenceNumber = -1;    // bytes 1-2; -1 echoes the packet's own
    bool noResponse = false;
    bool writeFailure = false;
    bool unplug = false;        // the device disappears when this packet arrives
    static CfuContentAnswer ok() { return {}; }
    static CfuContentAnswer withStatus(int status) { return {status}; }
    static CfuContentAnswer wrongSequence(int status, int sequence) { return {status, sequence}; }
    static CfuContentAnswer none() { return {0, -1, true}; }
    static CfuContentAnswer failWrite() { return {0, -1, false, true}; }
    static CfuContentAnswer unplugDevice() { return {0, -1, false, false, true}; }
};

struct CfuContentPacket {
    uint8_t flags = 0;
    uint8_t length = 0;
    uint16_t sequenceNumber = 0;
    uint32_t address = 0;
    Bytes data;  // all data bytes of the packet (52 or the room the report gives)
};

struct CfuSnapshot {
    std::vector<Bytes> offers;                // the 16 offer bytes of every offer received, in order
    std::vector<CfuContentPacket> content;    // every content packet received, in order
    std::map<uint32_t, Bytes> image;          // address -> data, as acknowledged (length byte honoured)
    int versionReads = 0;
    bool updateCompleted = false;             // last block (flag 0x40) acknowledged with status 0
    bool swapPending = false;                 // an update completed; the new firmware runs after a reset
    int contentWithoutOffer = 0;              // content packets that came without an accepted offer
    std::vector<CfuComponent> components;     // current components
};

class CfuDevice : public SimDevice {
public:
    CfuDevice(std::string name, CfuConfig config, std::wstring instanceTag);

    // Offer answers, used one per offer in order; when the script is empty every offer gets
    // `defaultOffer` (accept unless changed).
    void scriptOffers(std::vector<CfuOfferAnswer> answers);
    void setDefaultOfferAnswer(CfuOfferAnswer answer);
    // Content answers by packet index (0 = first packet of a payload, counted across retries of
    // the same sequence number as one index), or for every packet.
    void setContentAnswer(int packetIndex, CfuContentAnswer answer, int times = 1);
    void setDefaultContentAnswer(CfuContentAnswer answer);
    void setComponents(std::vector<CfuComponent> components);
    void setResponseDelay(int ms);
    // Fails HidD_GetFeature of the version report.
    void setVersionReadFailure(bool fail);
    // A late duplicate: every response is sent twice, the second `ms` later.
    void setDuplicateResponses(int delayMs);
    // Called (with the bus lock held) when the device resets into firmware it took, e.g. to give the
    // mouse whose firmware this is its new HID version number.
    void setOnUpdated(std::function<void(const CfuSnapshot&)> onUpdated);
    // The device restarts: a completed update's firmware becomes the running one (the component takes
    // its version and bank, the HID VersionNumber becomes `versionNumberAfterUpdate`), and an unfinished
    // transfer is dropped. Plugging the device in again does the same.
    void reset();

    CfuSnapshot snapshot() const;
    void clearRecord();
    const CfuConfig& config() const { return config_; }

    std::vector<InterfaceSpec> interfaces() const override;
    void onPlugged(DevicePort* port) override;
    uint32_t onGetFeature(size_t interfaceIndex, Bytes& report) override;
    uint32_t onSetOutputReport(size_t interfaceIndex, uint64_t handleId, const Bytes& report) override;
    WriteOutcome onWrite(size_t interfaceIndex, uint64_t handleId, const Bytes& report) override;

private:
    uint32_t handleOffer(uint64_t handleId, const Bytes& report);
    uint32_t handleContent(uint64_t handleId, const Bytes& report);
    // The device's own verdict on an offer it would otherwise accept (0x01 when it takes it).
    CfuOfferAnswer judgeOffer(const Bytes& offer) const;
    // 0 when the packet fits the transfer under way, else the content status that refuses it.
    int judgeContent(const CfuContentPacket& packet) const;
    void completeUpdate();
    void dropTransfer();
    void respond(uint64_t handleId, const Bytes& report);

    CfuConfig config_;
    std::wstring instanceTag_;
    std::deque<CfuOfferAnswer> offerScript_;
    CfuOfferAnswer defaultOffer_ = CfuOfferAnswer::accept();
    std::map<int, std::pair<CfuContentAnswer, int>> contentAnswers_;
    CfuContentAnswer defaultContent_;
    bool versionReadFailure_ = false;
    int duplicateDelayMs_ = -1;
    CfuSnapshot record_;
    std::function<void(const CfuSnapshot&)> onUpdated_;
    // Content is taken only after an accepted offer, until the update it started completes or its last
    // block fails (like a real device, which answers other content with status 0x0A, no offer).
    bool offerAccepted_ = false;
    // The transfer under way: started by a first block; its next sequence number, and the block last
    // taken (sent again when its acknowledgement was lost, it is taken again).
    bool transferStarted_ = false;
    int nextSequence_ = 0;
    int takenSequence_ = -1;
    uint32_t takenAddress_ = 0;
    int packetIndex_ = -1;
    int lastSequence_ = -1;
    uint8_t offeredComponent_ = 0;
    uint32_t offeredVersion_ = 0;
    uint8_t offeredBank_ = 0;
    uint16_t versionNumber_ = 0;
};

}  // namespace sim
