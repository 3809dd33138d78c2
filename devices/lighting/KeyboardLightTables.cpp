/*
 * Holds the fixed geometry behind the keyboard effects and answers bounds-checked lookups into it.
 * The tables are private to the file and constant, so the functions share no changing state and
 * may be called in any order. Lookups by position take signed indexes and turn one outside their
 * table into kNoKey, or into 0 where the table holds levels rather than keys. An effect can
 * therefore probe the cell beside an edge, or run past the end of a list, and only has to compare
 * the result with a key limit. FindCell works the other way round, from a key back to its cell.
 */
#include "devices/lighting/KeyboardLightTables.h"

namespace KeyboardLightTables {
namespace {

// Stands for "no key here" in the tables. Its value, 170, equals kLedSlots, so a test such as key
// >= kLedSlots drops gaps and out-of-range lookups together.
constexpr uint8_t N = kNoKey;

// Indexed by column first, then row, so each brace group is one column read from top to bottom.
// The indexes 0 to 131 each occur exactly once; 126 to 131 lie in the bottom row and fail the
// kPaintedKeys test that many effects make. Key 51, for example, sits at column 10, row 2.
constexpr uint8_t kMatrix[kColumns][kRows] = {
    {N, 120, 121, 122, 123, 124}, {N, 21, 42, 63, 84, 105},     {0, 22, 43, 64, 102, 106},
    {1, 23, 44, 65, 85, 20},      {2, 24, 45, 66, 86, 107},     {3, 25, 46, 67, 87, 126},
    {4, 26, 47, 68, 88, 127},     {18, 27, 48, 69, 89, 108},    {5, 28, 49, 70, 90, 128},
    {6, 29, 50, 71, 91, 129},     {7, 30, 51, 72, 92, 109},     {8, 31, 52, 73, 93, 125},
    {9, 32, 53, 74, 94, 110},     {10, 33, 54, 62, 100, 111},   {11, 34, 55, 75, 19, 130},
    {12, 101, 103, 79, 95, 112},  {13, 35, 56, 82, 80, 113},    {14, 36, 57, 83, 96, 114},
    {15, 37, 58, 17, 81, 115},    {N, 38, 59, 76, 97, 116},     {N, 39, 60, 77, 98, 104},
    {N, 40, 61, 78, 99, 117},     {N, 41, 16, 119, 118, 131},
};

// Twelve concentric rings around key 51.
constexpr uint8_t kRings[kRingCount][kRingWidth] = {
    {51, N, N, N, N, N, N, N, N, N, N, N},
    {30, 50, 71, 72, 52, 31, N, N, N, N, N, N},
    {8, 29, 49, 70, 91, 92, 93, 73, 53, 32, N, N},
    {7, 28, 48, 69, 90, 109, 94, 74, 54, 33, 9, 62},
    {6, 27, 47, 68, 89, 110, 95, 75, 55, 34, 10, 11},
    {5, 26, 46, 67, 88, 108, 111, 112, 56, 35, 12, 125},
    {4, 25, 45, 66, 87, 113, 96, 57, 36, 13, N, N},
    {3, 24, 44, 65, 86, 114, 115, 58, 37, 15, 14, N},
    {2, 23, 43, 64, 85, 107, 97, 76, 59, 38, N, N},
    {1, 22, 42, 63, 84, 106, 116, 98, 77, 60, 39, 102},
    {0, 21, 105, 117, 99, 78, 61, 40, N, N, N, N},
    {118, 119, 41, N, N, N, N, N, N, N, N, N},
};

// A snake through the keyboard; the tail holds no keys.
constexpr uint8_t kOrderHead[] = {
    15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,   0,   21,  42,  63,  84,  105, 106,
    107, 108, 109, 125, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 41, 40, 39, 38, 37, 36,
    35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 43, 64, 102, 85, 86, 87, 88, 89, 90, 91,
    92, 93, 94, 95, 96, 97, 98, 99, 78, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47,
    46, 45, 44, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 62, 75, 76, 77};
// Positions 107 to 125 have no entry here, so a loop up to kOrderLength gets kNoKey for its last
// 19 steps and must skip them.
static_assert(sizeof(kOrderHead) == 107, "order list keys");

constexpr uint8_t kRunningHead[] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,   10,  11,  12,  13,  14,  15,  17,  18,  19,  20,  41, 40,
    39, 38, 37, 36, 35, 34, 33, 32, 31, 30,  29,  28,  27,  26,  25,  24,  23,  22,  21,  42,  43, 44,
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54,  55,  56,  57,  58,  59,  60,  61,  119, 78,  77,  76, 75,
    N,  74, 73, 72, 71, 70, 69, 68, 67, 66,  65,  64,  63,  84,  N,   85,  86,  87,  88,  89,  90, 91,
    92, 93, 94, 95, 96, 97, 98, 99, 118, 117, 116, 115, 114, 113, 112, 111, 110, 109, 108, 107, 106, 105};
// The head has gaps of its own at positions 66 and 80. After it, positions 110 to 125 yield
// kNoKey, and key 0 takes over from 126.
static_assert(sizeof(kRunningHead) == 110, "running order positions 0-109");
constexpr int kRunningKeyZeroFrom = 126;  // positions 126-169 light key 0

// The positions turn like a hand about the middle of the keyboard. Every position includes a pivot
// key: 51 for positions 0 to 11, 52 up to 26, 73 up to 37, 72 up to 48, and 51 again for the last
// three. The order of keys within a position carries no distance.
constexpr uint8_t kSweep[kSweepPositions][kSweepWidth] = {
    {25, 26, 50, 51, N, N, N, N, N, N, N, N},
    {0, 26, 27, 50, 51, N, N, N, N, N, N, N},
    {27, 28, 50, 51, N, N, N, N, N, N, N, N},
    {1, 27, 50, 51, N, N, N, N, N, N, N, N},
    {2, 27, 50, 51, N, N, N, N, N, N, N, N},
    {3, 28, 51, N, N, N, N, N, N, N, N, N},
    {4, 29, 51, N, N, N, N, N, N, N, N, N},
    {29, 51, N, N, N, N, N, N, N, N, N, N},
    {5, 29, 51, N, N, N, N, N, N, N, N, N},
    {6, 30, 51, N, N, N, N, N, N, N, N, N},
    {7, 30, 51, N, N, N, N, N, N, N, N, N},
    {8, 51, N, N, N, N, N, N, N, N, N, N},
    {31, 52, N, N, N, N, N, N, N, N, N, N},
    {9, 32, 52, N, N, N, N, N, N, N, N, N},
    {10, 32, 52, N, N, N, N, N, N, N, N, N},
    {11, 33, 52, N, N, N, N, N, N, N, N, N},
    {12, 34, 53, 52, N, N, N, N, N, N, N, N},
    {13, 34, 53, 52, N, N, N, N, N, N, N, N},
    {14, 34, 53, 52, N, N, N, N, N, N, N, N},
    {15, 35, 52, N, N, N, N, N, N, N, N, N},
    {36, 52, N, N, N, N, N, N, N, N, N, N},
    {37, 52, N, N, N, N, N, N, N, N, N, N},
    {38, 52, N, N, N, N, N, N, N, N, N, N},
    {39, 52, N, N, N, N, N, N, N, N, N, N},
    {41, 40, 38, 52, 54, 53, 55, 39, N, N, N, N},
    {119, 61, 60, 59, 58, 57, 56, 62, 54, 53, 52, N},
    {52, 53, 76, 78, 77, 54, 55, N, N, N, N, N},
    {73, 74, 75, 97, 98, 99, 118, N, N, N, N, N},
    {73, 74, 96, 117, 116, N, N, N, N, N, N, N},
    {73, 95, 96, 75, 116, 117, N, N, N, N, N, N},
    {73, 74, 95, 115, 116, N, N, N, N, N, N, N},
    {73, 95, 115, 114, N, N, N, N, N, N, N, N},
    {73, 95, 114, 113, N, N, N, N, N, N, N, N},
    {73, 95, 113, N, N, N, N, N, N, N, N, N},
    {73, 95, 112, N, N, N, N, N, N, N, N, N},
    {73, 94, 111, N, N, N, N, N, N, N, N, N},
    {73, 94, 125, 110, N, N, N, N, N, N, N, N},
    {73, 93, 109, N, N, N, N, N, N, N, N, N},
    {72, 92, 108, N, N, N, N, N, N, N, N, N},
    {72, 92, 108, N, N, N, N, N, N, N, N, N},
    {108, 91, 72, N, N, N, N, N, N, N, N, N},
    {108, 90, 91, 72, N, N, N, N, N, N, N, N},
    {108, 90, 71, 72, N, N, N, N, N, N, N, N},
    {108, 89, 90, 71, 72, N, N, N, N, N, N, N},
    {107, 88, 89, 71, 72, N, N, N, N, N, N, N},
    {106, 107, 87, 88, 89, 70, 71, 72, N, N, N, N},
    {105, 106, 87, 88, 70, 72, N, N, N, N, N, N},
    {124, 105, 86, 87, 88, 70, 71, 72, N, N, N, N},
    {123, 84, 85, 69, 70, 71, 72, 86, 102, N, N, N},
    {122, 63, 64, 65, 68, 66, 67, 50, 51, N, N, N},
    {121, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, N},
    {51, 21, 22, 23, 24, 48, 49, 50, 120, N, N, N},
};

// The second index is a depth along the diagonal, not a matrix row. Some keys appear under two
// columns, such as 109 under 9 and 10, so code that stores a value per key keeps the one written
// last.
constexpr uint8_t kDiagonal[kColumns][kDiagonalDepth] = {
    {N, N, N, N, N, N, 105},     {N, N, 21, 42, 63, 84, 106},  {N, 0, 22, 43, 64, 85, 107},
    {N, 1, 23, 44, 65, 86, N},   {N, 2, 24, 45, 66, 87, N},    {N, 3, 25, 46, 67, 88, N},
    {N, 4, 26, 47, 68, 89, 108}, {N, N, 27, 48, 69, 90, N},    {N, 5, 28, 49, 70, 91, N},
    {N, 6, 29, 50, 71, 92, 109}, {N, 7, 30, 51, 72, 93, 109},  {N, 8, 31, 52, 73, 94, 110},
    {N, 9, 32, 53, 74, N, 111},  {N, 10, 33, 54, 75, N, N},    {N, 11, 34, 55, N, 95, 112},
    {N, 12, 34, 55, N, 95, 112}, {N, 13, 35, 56, N, N, 113},   {N, 14, 36, 57, N, 96, 114},
    {N, 15, 37, 58, N, N, 115},  {N, 17, 38, 59, 76, 97, 116}, {125, 18, 39, 60, 77, 98, 116},
    {N, 19, 40, 61, 78, 99, 117}, {N, 20, 41, N, 119, 118, N},
};

// Starting levels from 0 to 192, not key indexes, which InitColumnBreathing copies into the level
// of each key. Within a column they mostly fall from row to row and wrap round, as in 72, 52, 32,
// 12, 182, 162.
constexpr uint8_t kColumnPhases[kColumns][kRows] = {
    {72, 52, 32, 12, 182, 162},  {72, 52, 32, 12, 182, 162},  {120, 100, 80, 60, 40, 20},
    {92, 82, 72, 62, 52, 42},    {160, 140, 120, 100, 80, 60}, {80, 70, 60, 50, 20, 10},
    {90, 30, 0, 160, 130, 100},  {50, 30, 10, 180, 160, 140}, {32, 22, 12, 2, 182, 172},
    {120, 100, 80, 60, 40, 20},  {20, 5, 185, 170, 155, 140}, {60, 35, 15, 180, 155, 130},
    {120, 110, 100, 90, 80, 70}, {192, 162, 132, 102, 72, 32}, {80, 70, 60, 50, 20, 10},
    {100, 95, 90, 85, 80, 75},   {90, 80, 70, 60, 50, 40},    {140, 110, 80, 50, 20, 180},
    {70, 55, 40, 25, 10, 190},   {120, 100, 80, 60, 40, 20},  {92, 82, 72, 62, 52, 42},
    {60, 50, 40, 30, 20, 10},    {192, 162, 132, 102, 72, 32},
};

// Each entry number is a trail of its own across the steps. Entries 0 and 1 start at step 0,
// entries 2 and 3 join at step 3, and entries 4 and 5 at step 6. Entry 0, for instance, runs from
// key 0 to key 9 and then circles the middle keys.
constexpr uint8_t kPath[kPathSteps][kPathWidth] = {
    {0, 118, N, N, N, N},        {1, 117, N, N, N, N},        {2, 116, N, N, N, N},
    {3, 115, 21, 118, N, N},     {4, 114, 22, 99, N, N},      {5, 113, 23, 98, N, N},
    {6, 112, 24, 97, 42, 119},   {7, 111, 25, 96, 43, 78},    {8, 125, 26, 95, 44, 77},
    {9, 109, 27, 94, 45, 76},    {33, 92, 28, 93, 46, N},     {54, 71, 29, 92, 47, 75},
    {74, 50, 30, 71, 48, 62},    {94, 30, 31, 50, 49, 74},    {93, 31, 52, 30, 50, 73},
    {92, 32, 72, 31, 51, 72},    {71, 33, 71, 52, 52, 71},    {50, 54, 50, 72, 53, N},
    {30, 74, N, N, N, N},        {31, 94, N, N, N, N},
};

// Pairs 0 to 10 send two lights round the closed ring of keys 30 to 33, 54, 74, 94 to 92, 71 and
// 50. Pairs 11 to 15 move inside it, over keys 51, 52, 53, 72 and 73.
constexpr uint8_t kPathPairTable[kPathPairs][2] = {
    {30, 94}, {31, 93}, {32, 92}, {33, 71}, {54, 50}, {74, 30}, {94, 31}, {93, 32},
    {92, 33}, {71, 54}, {50, 74}, {51, 73}, {52, 72}, {53, 51}, {73, 52}, {72, 53},
};

// Order-list positions 0..110 that sparkle; the others sit where the keyboard has gaps.
constexpr uint8_t kSparkleSkipped[] = {11, 19, 63, 67, 82, 100, 103};
// The 111 positions less the seven skipped ones leave 104, which must stay equal to kSparkleCount.
constexpr int kSparkleRange = 111;

constexpr uint8_t kLongCurveHead[] = {
    0,   4,   8,   14,  22,  33,  45,  61,  77,  84,  100, 110, 120, 130, 140, 150, 158, 166, 175, 182, 191, 204,
    220, 234, 255, 248, 241, 234, 227, 220, 213, 206, 200, 194, 188, 182, 176, 170, 164, 158, 152, 146, 140, 134,
    129, 124, 119, 114, 109, 104, 99,  94,  89,  85,  81,  77,  73,  69,  65,  61,  57,  53,  49,  45,  42,  39,
    36,  33,  30,  27,  24,  22,  20,  18,  16,  14,  12,  10,  9,   8,   7,   6,   5,   4,   3,   2,   2,   1};
// The curve peaks with 255 at position 24 and is down to 1 at position 87. LongCurve gives 0 from
// 88 on, so a cycle of kLongCurveLength (192) ends with 104 dark positions.
static_assert(sizeof(kLongCurveHead) == 88, "long curve: 88 rising and falling entries, then 0");

bool Inside(int value, int limit) { return value >= 0 && value < limit; }

}  // namespace

uint8_t MatrixKey(int column, int row)
{
    return Inside(column, kColumns) && Inside(row, kRows) ? kMatrix[column][row] : kNoKey;
}

// Scans column by column and leaves both outputs untouched when it fails, so callers must check
// the result first. Pass a real key index: kNoKey would match the empty cell at column 0, row 0.
bool FindCell(uint8_t key, int* column, int* row)
{
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            if (kMatrix[c][r] == key) {
                *column = c;
                *row = r;
                return true;
            }
        }
    }
    return false;
}

uint8_t RingKey(int ring, int entry)
{
    return Inside(ring, kRingCount) && Inside(entry, kRingWidth) ? kRings[ring][entry] : kNoKey;
}

uint8_t OrderKey(int position)
{
    return Inside(position, static_cast<int>(sizeof(kOrderHead))) ? kOrderHead[position] : kNoKey;
}

uint8_t RunningOrderKey(int position)
{
    if (Inside(position, static_cast<int>(sizeof(kRunningHead)))) return kRunningHead[position];
    // Only the upper stretch maps to key 0; the positions between the head and 126, and those from
    // 170 on, give kNoKey.
    return position >= kRunningKeyZeroFrom && position < kRunningOrderLength ? 0 : kNoKey;
}

uint8_t SweepKey(int position, int entry)
{
    return Inside(position, kSweepPositions) && Inside(entry, kSweepWidth) ? kSweep[position][entry] : kNoKey;
}

uint8_t DiagonalKey(int column, int entry)
{
    return Inside(column, kColumns) && Inside(entry, kDiagonalDepth) ? kDiagonal[column][entry] : kNoKey;
}

uint8_t ColumnPhase(int column, int row)
{
    return Inside(column, kColumns) && Inside(row, kRows) ? kColumnPhases[column][row] : 0;
}

uint8_t PathKey(int step, int entry)
{
    return Inside(step, kPathSteps) && Inside(entry, kPathWidth) ? kPath[step][entry] : kNoKey;
}

uint8_t PathPairKey(int pair, int entry)
{
    return Inside(pair, kPathPairs) && Inside(entry, 2) ? kPathPairTable[pair][entry] : kNoKey;
}

// Counts through the positions that are not skipped until it reaches the nth. With 11 and 19 left
// out, n = 10 gives 10, n = 11 gives 12 and n = 18 gives 20. A negative n, or one above 103, gives
// kNoKey, which cannot be mistaken for a position because those end at 110.
uint8_t SparklePosition(int n)
{
    int found = 0;
    for (int position = 0; position < kSparkleRange; ++position) {
        bool skipped = false;
        for (uint8_t gap : kSparkleSkipped) skipped = skipped || gap == position;
        if (skipped) continue;
        if (found == n) return static_cast<uint8_t>(position);
        ++found;
    }
    return kNoKey;
}

uint8_t LongCurve(int position)
{
    return Inside(position, static_cast<int>(sizeof(kLongCurveHead))) ? kLongCurveHead[position] : 0;
}

}  // namespace KeyboardLightTables
