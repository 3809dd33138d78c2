/*
 * Checks the constant tables that describe supported devices: interfaces, options, layouts and
 * firmware. kModels restates the identity of models 4 to 18 independently, and the tests work out
 * from it what the interface and option rows must hold. Rows refer to each other by position,
 * through partner rows and model numbers used as indexes, so inserting or moving a row breaks
 * several of these checks at once. The remaining tests cover the generic rows, the text keys and
 * the two methods of DeviceInterfaceInfo.
 */
#include "link/ModelTables.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

// One named model as its identity is listed per model: wired and receiver
// ids, the wired collections, kinds, device id and id slots.
struct ModelIdentity {
    int model;
    uint16_t wiredVid, wiredPid, vendorCollection, consumerCollection, wiredKind;
    uint16_t receiverVid, receiverPid, receiverKind;
    // -1 stands for a model without a device id; in kModels such a model also has 255 in both
    // slots.
    int16_t deviceId;
    uint16_t wiredSlot, receiverSlot;
};

// Several models share their USB ids and differ in deviceId: 4, 12 and 18 are all 38EE:000B, with
// device ids 0, 2 and 3. The slots of models that have a device id come in wired and receiver
// pairs and use 0 to 23 once each, so a new model needs a pair that is still free.
const ModelIdentity kModels[] = {
    {4, 0x38EE, 0x000B, 2, 1, 2, 0x38EE, 0x000C, 6, 0, 8, 9},
    {5, 0x320F, 0x5151, 4, 3, 1, 0x320F, 0x5152, 9, -1, 255, 255},
    {6, 0x320F, 0x22B4, 2, 1, 2, 0x320F, 0x22B5, 6, -1, 255, 255},
    {7, 0x38EE, 0x0010, 4, 3, 2, 0x38EE, 0x0011, 6, 1, 0, 1},
    {8, 0x38EE, 0x0010, 4, 3, 2, 0x38EE, 0x0011, 6, 3, 2, 3},
    {9, 0x38EE, 0x000D, 4, 3, 2, 0x38EE, 0x000F, 6, 0, 4, 5},
    {10, 0x38EE, 0x000D, 4, 3, 2, 0x38EE, 0x000F, 6, 4, 6, 7},
    {11, 0x38EE, 0x0007, 4, 3, 1, 0x38EE, 0x0008, 9, -1, 255, 255},
    {12, 0x38EE, 0x000B, 2, 1, 2, 0x38EE, 0x000C, 6, 2, 10, 11},
    {13, 0x38EE, 0x0023, 4, 3, 2, 0x38EE, 0x0024, 6, 5, 12, 13},
    {14, 0x38EE, 0x0023, 4, 3, 2, 0x38EE, 0x0024, 6, 0, 14, 15},
    {15, 0x38EE, 0x0029, 4, 3, 2, 0x38EE, 0x0030, 6, 0, 16, 17},
    {16, 0x38EE, 0x0029, 4, 3, 2, 0x38EE, 0x0030, 6, 1, 18, 19},
    {17, 0x38EE, 0x000D, 4, 3, 2, 0x38EE, 0x000F, 6, 1, 20, 21},
    {18, 0x38EE, 0x000B, 2, 1, 2, 0x38EE, 0x000C, 6, 3, 22, 23},
};

DeviceInterfaceInfo Row(uint16_t vid, uint16_t pid, uint16_t iface, uint16_t col, uint16_t kind, uint16_t sub,
                        uint16_t usagePage, uint16_t usage, uint16_t partner, uint16_t model, int16_t id,
                        uint16_t slot)
{
    // The values are positional and must follow the member order of DeviceInterfaceInfo. Each row
    // built here has a partner and an empty path, as the rows of named models do.
    return {vid, pid, iface, col, kind, sub, 0, usagePage, usage, 1, partner, L"", model, id, slot};
}

void ExpectSameRow(const DeviceInterfaceInfo& actual, const DeviceInterfaceInfo& expected, int row)
{
    // Matches leaves out claimed, the partner fields, the device id, the slot and the path, so
    // these are compared one by one.
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_TRUE(actual.Matches(expected));
    EXPECT_EQ(actual.claimed, 0);
    EXPECT_EQ(actual.hasPartner, expected.hasPartner);
    EXPECT_EQ(actual.partnerRow, expected.partnerRow);
    EXPECT_EQ(actual.deviceId, expected.deviceId);
    EXPECT_EQ(actual.idSlot, expected.idSlot);
    EXPECT_STREQ(actual.devicePath, L"");
}

TEST(SupportedInterfaceTable, NamedModelRowsFollowTheirModelIdentity)
{
    for (const ModelIdentity& m : kModels) {
        // Rows 0 to 10 are generic; after them each model takes four rows, starting with model 4
        // at row 11. Model 7 starts at 11 + 4 * 3 = 23, and model 18 at 67, ending with row 70.
        const int r = 11 + 4 * (m.model - 4);
        const uint16_t model = static_cast<uint16_t>(m.model);
        // The four rows are wired vendor, wired consumer, receiver vendor and receiver consumer.
        // Partners lie two rows apart and link the same function on both connections: r with r +
        // 2, and r + 1 with r + 3.
        ExpectSameRow(SupportedInterfaceTable[r],
                      Row(m.wiredVid, m.wiredPid, 1, m.vendorCollection, m.wiredKind, 0, 0xFF1C, 0x92, r + 2, model,
                          m.deviceId, m.wiredSlot),
                      r);
        ExpectSameRow(SupportedInterfaceTable[r + 1],
                      Row(m.wiredVid, m.wiredPid, 1, m.consumerCollection, m.wiredKind, 255, 0x0C, 0x01, r + 3,
                          model, m.deviceId, m.wiredSlot),
                      r + 1);
        // Receivers use collections 4 and 3 for each model, even where the wired device uses 2 and
        // 1, so the collection cannot be copied from the wired row.
        ExpectSameRow(SupportedInterfaceTable[r + 2],
                      Row(m.receiverVid, m.receiverPid, 1, 4, m.receiverKind, 0, 0xFF1C, 0x92, r, model, m.deviceId,
                          m.receiverSlot),
                      r + 2);
        ExpectSameRow(SupportedInterfaceTable[r + 3],
                      Row(m.receiverVid, m.receiverPid, 1, 3, m.receiverKind, 255, 0x0C, 0x01, r + 1, model,
                          m.deviceId, m.receiverSlot),
                      r + 3);
    }
}

TEST(SupportedInterfaceTable, GenericRowsMatchNoPresentInterface)
{
    // Both arrays are indexed by table row and need one entry for each of the rows 0 to 10.
    const uint16_t kinds[] = {1, 1, 9, 9, 2, 2, 6, 6, 3, 3, 7};
    const uint16_t models[] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3};
    for (int r = 0; r <= 10; ++r) {
        SCOPED_TRACE(r);
        const DeviceInterfaceInfo& row = SupportedInterfaceTable[r];
        EXPECT_EQ(row.vendorId, 0);
        EXPECT_EQ(row.productId, 0);
        EXPECT_EQ(row.deviceKind, kinds[r]);
        EXPECT_EQ(row.modelIndex, models[r]);
        EXPECT_EQ(row.deviceId, -1);
        EXPECT_EQ(row.idSlot, 255);
    }
    const DeviceInterfaceInfo& headset = SupportedInterfaceTable[10];
    EXPECT_EQ(headset.interfaceNumber, 3);
    EXPECT_EQ(headset.collection, 0);
    EXPECT_EQ(headset.subKind, 0);
    EXPECT_EQ(headset.usagePage, 0x000C);
    EXPECT_EQ(headset.hasPartner, 0);
    EXPECT_EQ(SupportedInterfaceTable[8].hasPartner, 0);
    EXPECT_EQ(SupportedInterfaceTable[9].hasPartner, 0);
}

TEST(SupportedInterfaceTable, PartnerOfThePartnerIsTheRowItself)
{
    for (int r = 0; r < kSupportedInterfaceCount; ++r) {
        const DeviceInterfaceInfo& row = SupportedInterfaceTable[r];
        if (!row.hasPartner)
            continue;
        SCOPED_TRACE(r);
        // Stops before the index is used, since a bad partner row would read outside the table.
        ASSERT_LT(row.partnerRow, kSupportedInterfaceCount);
        const DeviceInterfaceInfo& partner = SupportedInterfaceTable[row.partnerRow];
        // The link must lead back: row 23 names row 25, and row 25 names row 23. A one-sided
        // change to partnerRow fails here.
        EXPECT_EQ(partner.partnerRow, r);
        EXPECT_EQ(partner.subKind, row.subKind);
        EXPECT_EQ(partner.modelIndex, row.modelIndex);
    }
}

TEST(SupportedInterfaceTable, ModelsSharingVidAndPidDifferOnlyInDeviceId)
{
    // Rows 23 and 27 are the wired vendor rows of models 7 and 8, so just the device id can tell
    // these two apart.
    const DeviceInterfaceInfo& a = SupportedInterfaceTable[23];
    const DeviceInterfaceInfo& b = SupportedInterfaceTable[27];
    EXPECT_EQ(a.vendorId, b.vendorId);
    EXPECT_EQ(a.productId, 0x0010);
    EXPECT_EQ(a.productId, b.productId);
    EXPECT_EQ(a.interfaceNumber, b.interfaceNumber);
    EXPECT_EQ(a.collection, 4);
    EXPECT_EQ(a.collection, b.collection);
    EXPECT_EQ(a.deviceId, 1);
    EXPECT_EQ(b.deviceId, 3);
}

TEST(DeviceInterfaceInfo, MatchesIgnoresRunTimeFieldsButNotTheModel)
{
    // Works on copies, so the shared table stays unchanged for the other tests.
    DeviceInterfaceInfo a = SupportedInterfaceTable[23];
    DeviceInterfaceInfo b = a;
    b.SetDevicePath(L"\\\\?\\hid#vid_38ee&pid_0010&mi_01&col04#x");
    b.deviceId = 3;
    b.idSlot = 2;
    b.claimed = 1;
    b.partnerRow = 0;
    b.hasPartner = 0;
    EXPECT_TRUE(a.Matches(b));
    // Row 23 belongs to model 7, so 8 is a real difference, and the model alone turns the match
    // into a mismatch.
    b.modelIndex = 8;
    EXPECT_FALSE(a.Matches(b));
    // Starts again from an equal copy, so that the usage is the single difference.
    b = a;
    b.usage = 0x93;
    EXPECT_FALSE(a.Matches(b));
}

TEST(DeviceInterfaceInfo, SetDevicePathIsCutAndTerminated)
{
    DeviceInterfaceInfo info = {};
    const std::wstring longPath(400, L'x');
    info.SetDevicePath(longPath.c_str());
    // The 400 characters exceed the capacity; one place is kept for the terminating zero, so the
    // kept text is one shorter than the buffer.
    EXPECT_EQ(std::wcslen(info.devicePath), static_cast<size_t>(DeviceInterfaceInfo::kPathCapacity - 1));
}

TEST(DeviceOptionTable, NamedModelsCarryTheWiredIdentityOfTheirInterfaces)
{
    for (const ModelIdentity& m : kModels) {
        SCOPED_TRACE(m.model);
        // The option table is indexed directly by model number, and each row repeats that number
        // twice. The ids are those of the wired device; the receiver's appear in the interface
        // table alone.
        const DeviceOptionEntry& option = DeviceOptionTable[m.model];
        EXPECT_EQ(option.modelIndex, m.model);
        EXPECT_EQ(option.modelIndexCopy, m.model);
        EXPECT_EQ(option.vendorId, m.wiredVid);
        EXPECT_EQ(option.productId, m.wiredPid);
        EXPECT_EQ(option.deviceKind, m.wiredKind);
        EXPECT_EQ(option.reserved, 0);
        // Keyboards show the keyboard modes, mice the mouse modes.
        EXPECT_EQ(option.lightListIndex, m.wiredKind == 1 ? 0 : 1);
    }
    for (int row = 0; row < kModelCount; ++row) {
        EXPECT_STREQ(DeviceOptionTable[row].optionXml, L"XML\\CustomControlXML\\DeviceOption.xml");
        EXPECT_STREQ(DeviceOptionTable[row].tabHeaderName, L"tab_header_device");
        EXPECT_STREQ(DeviceOptionTable[row].powerSwitchName, L"device_power_switch");
        EXPECT_EQ(DeviceOptionTable[row].deviceSubKind, 0);
    }
    // The four generic rows differ from the named ones in reserved, which is 0 for each named
    // model but -1 or 1 in some rows here.
    const int reserved[] = {0, -1, 1, -1};
    const int lightList[] = {1, 0, 2, 3};
    const int kinds[] = {2, 1, 3, 7};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(DeviceOptionTable[row].reserved, reserved[row]);
        EXPECT_EQ(DeviceOptionTable[row].lightListIndex, lightList[row]);
        EXPECT_EQ(DeviceOptionTable[row].deviceKind, kinds[row]);
    }
}

TEST(DeviceOptionTable, LaterVariantsReuseTheTextKeysOfModelsSevenAndEight)
{
    // The firmware table is indexed by the same model number but may use another name: row 13 is
    // T4416_3950 in the options and T4416 in the firmware table. Names also repeat there, in rows
    // 13 and 15, so they do not identify a model.
    EXPECT_STREQ(DeviceOptionTable[13].modelName, L"T4416_3950");
    EXPECT_STREQ(DeviceOptionTable[13].nameTextKey, L"T4416_text");
    EXPECT_STREQ(DeviceOptionTable[14].nameTextKey, L"T4406_text");
    EXPECT_STREQ(DeviceOptionTable[4].modelName, L"Vanta 07");
    EXPECT_STREQ(DeviceOptionTable[4].nameTextKey, L"Vanta_07_text");
    EXPECT_STREQ(FirmwareInfoTable[13].modelName, L"T4416");
    EXPECT_STREQ(FirmwareInfoTable[14].modelName, L"T4406");
    EXPECT_STREQ(FirmwareInfoTable[15].modelName, L"T4416");
    EXPECT_STREQ(FirmwareInfoTable[15].textKey, L"T4416_3955_1_text");
    EXPECT_STREQ(FirmwareInfoTable[16].modelName, L"T4406");
}

TEST(DeviceLayoutTable, KeyboardsAndMiceHaveTheirBuffers)
{
    for (int row = 0; row < kModelCount; ++row) {
        SCOPED_TRACE(row);
        const DeviceLayoutEntry& layout = DeviceLayoutTable[row];
        // The kind comes from the option table, so both tables must keep the same row order.
        // Keyboards have 170 LEDs and keys, named mice 15 LEDs and 11 keys.
        const bool keyboard = DeviceOptionTable[row].deviceKind == kKindKeyboard;
        if (row >= kFirstNamedModel) {
            EXPECT_EQ(layout.ledCount, keyboard ? 170 : 15);
            EXPECT_EQ(layout.keyCount, keyboard ? 170 : 11);
            EXPECT_EQ(layout.hasPowerPanel, 1);
        } else {
            EXPECT_EQ(layout.hasPowerPanel, 0);
        }
        EXPECT_EQ(layout.previewLedIndex, -1);
        EXPECT_STREQ(layout.lightConfigName, L"obrec_light");
        // Searching backwards from position 0 can match at the very start alone, so this tests
        // that the path begins with the folder.
        EXPECT_EQ(std::wstring(layout.deviceXml).rfind(L"XML\\DeviceXml\\", 0), 0u);
    }
    EXPECT_STREQ(DeviceLayoutTable[3].deviceXml, L"XML\\DeviceXml\\hs7719device.xml");
    EXPECT_EQ(DeviceLayoutTable[3].ledCount, 13);
    EXPECT_STREQ(DeviceLayoutTable[10].deviceXml, L"XML\\DeviceXml\\T44061.xml");
}

TEST(FirmwareInfoTable, LastRowDescribesTheApplication)
{
    const FirmwareInfoEntry& app = FirmwareInfoTable[kApplicationFirmwareRow];
    EXPECT_EQ(app.firstNumber, 0);
    EXPECT_EQ(app.secondNumber, 1);
    EXPECT_STREQ(app.chipCode, L"ALL");
    EXPECT_STREQ(app.modelName, L"Ivra");
    EXPECT_STREQ(app.textKey, L"QJ");
    EXPECT_STREQ(app.extra, L"W8830");
    EXPECT_EQ(FirmwareInfoTable[2].firstNumber, 2);
    EXPECT_STREQ(FirmwareInfoTable[2].chipCode, L"QN27B36C_1");
    // No row carries a version of its own in the table, the application's row included.
    for (int row = 0; row < kFirmwareInfoCount; ++row)
        EXPECT_EQ(FirmwareInfoTable[row].version, 0);
}

}  // namespace
