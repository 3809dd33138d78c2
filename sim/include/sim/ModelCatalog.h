// The simulator's own description of the named keyboard and mouse models: USB identities of the
// cable and the receiver, collection numbers, device id and sensor, plus the key layouts the
// simulated key-code blocks are filled from.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace sim {

struct ModelInfo {
    int index = 0;                 // model index 4-18
    const char* name = "";
    bool keyboard = false;
    uint16_t vendorId = 0;         // cable
    uint16_t productId = 0;
    uint8_t vendorCollection = 4;  // cable "&col" of the command interface; the consumer one is one less
    uint16_t receiverVendorId = 0;
    uint16_t receiverProductId = 0;
    int deviceId = -1;             // identity block byte 3; -1: the model shares no VID/PID
    uint16_t sensor = 0;           // mice: information block bytes 9-10
};

// Models 4-18; nullptr for any other index.
const ModelInfo* findModel(int index);
const std::vector<ModelInfo>& allModels();

using KeyTriple = std::array<uint8_t, 3>;  // type, code, parameter low byte

// The physical keys of a simulated keyboard, one per key slot (key indices 0-125 without 104).
const std::vector<KeyTriple>& keyboardKeyTriples();
// The physical buttons of a simulated mouse, one per key slot (mouse key indices 0-10).
const std::vector<KeyTriple>& mouseKeyTriples();

}  // namespace sim
