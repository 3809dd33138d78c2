// How the value fields of a KeyFunction pack what the key-assignment panel shows: delay and speed of a
// swing or wheel function, their count and direction, and the modifier bit of a keyboard key.
#pragma once

#include "link/profile/KeyFunction.h"

#include <cstdint>

// What each value field holds, and so what its edit takes.
constexpr int kMaxDelaySpeed = 15;   // delay and speed: four bits each
constexpr int kMaxSwingCount = 127;  // seven bits beside the direction bit
constexpr int kMaxByteField = 255;   // rapid-fire interval and count, macro repeat count
struct CountRange {
    int minimum;
    int maximum;
};
// The first wheel direction keeps the count in seven bits (0-127); the second keeps 128 - count in them,
// which holds 1-128.
CountRange WheelCountRange(int direction);
constexpr int kMaxWheelCount = 128;

// Delay in bits 4-7 and speed in bits 0-3; only the low four bits of each are kept.
uint8_t PackDelaySpeed(int delay, int speed);
int DelayOf(uint8_t code);
int SpeedOf(uint8_t code);

// Direction 0 is the first item of the direction combo, 1 the second.
uint8_t SwingParameter(int count, int direction);
// The second wheel direction stores the count as (128 - count) with bit 7 set.
uint8_t WheelParameter(int count, int direction);
int DirectionOf(uint8_t parameter);
int SwingCountOf(uint8_t parameter);
int WheelCountOf(uint8_t parameter);

// Combination check box n (1-8) stands for bit n - 1 of the HID modifier byte; 0 and none for no modifier.
uint8_t ModifierBitOf(int combinationCheck);

// Replaces the parameter's low byte, keeping its high byte.
void SetParameterLow(KeyFunction& function, int low);
