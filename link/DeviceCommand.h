#pragma once

#include <cstdint>

// Command codes carried in byte 3 of a CommandFrame.
enum DeviceCommand : uint8_t {
    CMD_BEGIN_CONFIG = 0x01,
    CMD_END_CONFIG = 0x02,
    CMD_READ_DEVICE_INFO = 0x03,
    CMD_READ_PROFILE_BLOCK = 0x05,
    CMD_WRITE_PROFILE_BLOCK = 0x06,
    CMD_READ_KEY_CODES = 0x07,
    CMD_READ_KEY_ASSIGNMENTS = 0x08,
    CMD_WRITE_KEY_ASSIGNMENTS = 0x09,
    CMD_READ_CUSTOM_COLORS = 0x0A,
    CMD_WRITE_CUSTOM_COLORS = 0x0B,
    CMD_LIGHT_FRAME = 0x12,
    CMD_WRITE_MACROS = 0x15,
    CMD_WRITE_SHOOT_DATA = 0x17,
    CMD_READ_STATUS = 0x1A,
    CMD_READ_KEY_LED_MAP = 0x1B,
    CMD_START_SOFT_LIGHT = 0x1C,
    CMD_WRITE_SECOND_KEY_ASSIGNMENTS = 0x27,
    CMD_READ_DEVICE_ID = 0x30,
    CMD_LINK_TEST = 0xAA,
};

// Sizes of the fixed blocks some commands move.
constexpr uint32_t kDeviceInfoBlockSize = 34;  // CMD_READ_DEVICE_INFO
constexpr uint32_t kDeviceIdBlockSize = 6;     // CMD_READ_DEVICE_ID
constexpr uint32_t kKeyTableBankStride = 512;  // key-table offsets are bank * 512 + position
