// Layout tables of the keyboard's software light effects: where each key index sits on the
// keyboard and the paths, rings and orders the effects walk. Cells and entries without a key
// hold kNoKey.
#pragma once

#include <cstdint>

namespace KeyboardLightTables {

constexpr uint8_t kNoKey = 170;
constexpr int kColumns = 23;
constexpr int kRows = 6;
// Key indexes the effects paint; 126..169 are further LED slots.
constexpr int kPaintedKeys = 126;
constexpr int kLedSlots = 170;

constexpr int kRingCount = 12;
constexpr int kRingWidth = 12;
constexpr int kOrderLength = 126;
constexpr int kRunningOrderLength = 170;
constexpr int kSweepPositions = 52;
constexpr int kSweepWidth = 12;
constexpr int kDiagonalDepth = 7;
constexpr int kPathSteps = 20;
constexpr int kPathWidth = 6;
constexpr int kPathPairs = 16;
constexpr int kSparkleCount = 104;
constexpr int kLongCurveLength = 192;

// Key index at column c (0..22), row r (0..5, top row 0); kNoKey outside the matrix.
uint8_t MatrixKey(int column, int row);
// The first cell holding key; false when none does.
bool FindCell(uint8_t key, int* column, int* row);
uint8_t RingKey(int ring, int entry);
uint8_t OrderKey(int position);
uint8_t RunningOrderKey(int position);
uint8_t SweepKey(int position, int entry);
uint8_t DiagonalKey(int column, int entry);
uint8_t ColumnPhase(int column, int row);
uint8_t PathKey(int step, int entry);
uint8_t PathPairKey(int pair, int entry);
// Order-list position of sparkle n (0..103).
uint8_t SparklePosition(int n);
// Brightness factor of the long curve; 0 past its end.
uint8_t LongCurve(int position);

}  // namespace KeyboardLightTables
