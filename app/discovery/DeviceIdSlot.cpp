#include "app/discovery/DeviceIdSlot.h"

// Pairs of rows: the wired product id, then the receiver's, of models 7, 8, 9, 10, 4, 12, 13, 14, 15, 16,
// 17 and 18 (the interface rows name these indexes).
const DeviceIdSlot DeviceIdSlotTable[kDeviceIdSlotCount] = {
    {0x38EE, 0x0010, -1, 0}, {0x38EE, 0x0011, -1, 0},  // model 7
    {0x38EE, 0x0010, -1, 0}, {0x38EE, 0x0011, -1, 0},  // model 8
    {0x38EE, 0x000D, -1, 0}, {0x38EE, 0x000F, -1, 0},  // model 9
    {0x38EE, 0x000D, -1, 0}, {0x38EE, 0x000F, -1, 0},  // model 10
    {0x38EE, 0x000B, -1, 0}, {0x38EE, 0x000C, -1, 0},  // model 4
    {0x38EE, 0x000B, -1, 0}, {0x38EE, 0x000C, -1, 0},  // model 12
    {0x38EE, 0x0023, -1, 0}, {0x38EE, 0x0024, -1, 0},  // model 13
    {0x38EE, 0x0023, -1, 0}, {0x38EE, 0x0024, -1, 0},  // model 14
    {0x38EE, 0x0029, -1, 0}, {0x38EE, 0x0030, -1, 0},  // model 15
    {0x38EE, 0x0029, -1, 0}, {0x38EE, 0x0030, -1, 0},  // model 16
    {0x38EE, 0x000D, -1, 0}, {0x38EE, 0x000F, -1, 0},  // model 17
    {0x38EE, 0x000B, -1, 0}, {0x38EE, 0x000C, -1, 0},  // model 18
};
