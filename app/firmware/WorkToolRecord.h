// The answer to the outside "WorkTool" window's query: the model table as 256 little-endian 32-bit integers
// (four header numbers, the model-row count, then vendor id, product id and device kind of each named model).
#pragma once

#include <array>
#include <cstdint>

namespace worktool {

constexpr int kRecordIntegers = 256;
constexpr unsigned long kCopyDataKind = 5;  // dwData of the WM_COPYDATA message

std::array<int32_t, kRecordIntegers> BuildRecord();

}  // namespace worktool
