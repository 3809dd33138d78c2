/*
 * Flattens DeviceOptionTable into a fixed array of integers, with unused entries left 0.
 */
#include "app/firmware/WorkToolRecord.h"

#include "link/ModelTables.h"

namespace worktool {

std::array<int32_t, kRecordIntegers> BuildRecord()
{
    std::array<int32_t, kRecordIntegers> record = {};
    record[0] = 2;
    record[1] = 3;
    record[2] = 0;
    record[3] = 2;
    record[4] = kModelCount;
    // Rows 0-3 are the generic pages and stay 0.
    for (int row = kFirstNamedModel; row < kModelCount; ++row) {
        const DeviceOptionEntry& model = DeviceOptionTable[row];
        // Three integers per row after the five header ones: row 82 ends at index 253, the last
        // row that fits into 256.
        record[5 + 3 * row] = model.vendorId;
        record[6 + 3 * row] = model.productId;
        record[7 + 3 * row] = model.deviceKind;
    }
    return record;
}

}  // namespace worktool
