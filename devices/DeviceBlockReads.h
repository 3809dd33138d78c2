// The reads of a device's blocks that the device tab's timers make on the command channel's worker: each
// only exchanges and keeps the device's answers in its own record, never in the page; the page takes a record
// on the window's thread once the whole read came (see link/device/DeviceRead.h).
#pragma once

#include "link/CommandResult.h"
#include "link/DeviceCommand.h"
#include "link/DeviceCommandChannel.h"

#include <cstdint>
#include <functional>
#include <vector>

// The information block and the key layout: the connect's first read of a keyboard or a mouse.
struct KeyLayoutAnswers {
    bool reachable = true;  // a receiver's link test before the read said the device is there
    int infoResult = kCommandNoReply;
    uint8_t info[kDeviceInfoBlockSize] = {};
    bool identityRead = false;
    uint8_t identity[kDeviceIdBlockSize] = {};
    // The size of every key block, from the slot count of the information block (0: none read).
    uint16_t transferSize = 0;
    bool layoutRead = false;  // every key block came
    uint8_t keyCodes[DeviceCommandChannel::kMaxTransferSize] = {};
    uint8_t keyLeds[DeviceCommandChannel::kMaxTransferSize] = {};
    uint8_t keyFunctions[DeviceCommandChannel::kMaxTransferSize] = {};
};

// How a page kind reads its layout.
struct KeyLayoutReadPlan {
    uint32_t bank = 0;
    bool testLinkFirst = false;  // on a receiver: ask whether the device is there before anything
    bool readIdentity = false;   // the 6-byte identity, whose answer the page can do without
    bool readLedMap = false;
};

// The current on-board profile index and that profile's settings block.
struct SettingsBlockAnswers {
    bool asked = false;  // the channel was open and the device reachable when the read began
    bool read = false;   // both reads succeeded
    uint8_t index = 0;
    uint32_t address = 0;
    std::vector<uint8_t> block;
    // What the page reads with the block where the block asks for it (the keyboard's custom colours of the
    // block's group, in the custom-colour mode): asked, and then read or not.
    bool extraAsked = false;
    bool extraRead = false;
    int extraGroup = -1;
    std::vector<uint8_t> extra;
};

struct SettingsBlockReadPlan {
    uint32_t size = 0;
    uint32_t stride = 0;         // the block of profile n is at n x stride
    bool testLinkFirst = false;  // on a receiver
    bool beginConfigFirst = false;
    uint16_t keySlots = 0;       // the device's key-slot count, where the page knows it (0: not known)
    // Run after a block was read, on the same thread, to read what the block asks for; it only exchanges.
    std::function<void(DeviceCommandChannel&, const SettingsBlockReadPlan&, SettingsBlockAnswers&)> readExtra;
};

// The 6-byte status report.
struct StatusAnswers {
    bool read = false;
    bool receiverLink = false;
    uint8_t report[6] = {};
};

// Key-slot counts outside 1..this are no device's.
constexpr int kMaxKeySlotCount = DeviceCommandChannel::kMaxTransferSize / 3;

void ReadKeyLayout(DeviceCommandChannel& channel, const KeyLayoutReadPlan& plan, KeyLayoutAnswers& answers);
void ReadSettingsBlock(DeviceCommandChannel& channel, const SettingsBlockReadPlan& plan, SettingsBlockAnswers& answers);
// linkTestFirst: a keyboard or mouse asks its receiver whether the device is there before the status.
void ReadStatusReport(DeviceCommandChannel& channel, bool linkTestFirst, StatusAnswers& answers);
