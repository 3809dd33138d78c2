// The settings window's update list as the main window hands it over: the devices whose version is known and
// the program, each marked as the firmware check that prompts for an update judges it.
#include "app/firmware/UpdateListRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using firmware_check::BuildUpdateListRows;

// The main window's list with one device on the link given (receiver: second number -1) and the program.
std::vector<FirmwareInfoEntry> ListWith(int model, int version, bool onReceiver)
{
    std::vector<FirmwareInfoEntry> list(FirmwareInfoTable, FirmwareInfoTable + kFirmwareInfoCount);
    list[static_cast<size_t>(model)].version = version;
    if (onReceiver) list[static_cast<size_t>(model)].secondNumber = -1;
    list[kApplicationFirmwareRow].version = 1210;
    return list;
}

TEST(UpdateListRows, EachRowSaysWhatTheFirmwareCheckSays)
{
    const struct {
        int model;
        int version;
        bool onReceiver;
        int state;  // 0 up to date, 1 needs an update
    } rows[] = {
        {7, 0x0108, false, 1},  {7, 0x0109, false, 0},  {8, 0x0103, true, 1},   {8, 0x0104, true, 0},
        {13, 0x0101, false, 1}, {14, 0x0102, false, 0}, {13, 0x00FF, true, 1},  {14, 0x0100, true, 0},
        // The minimums are per link: a receiver at a version the cable would need updating from is current.
        {7, 0x0105, true, 0},   {4, 0x0001, false, 0},  {17, 0x0001, true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "model " << row.model << " version " << row.version << " receiver "
                                        << row.onReceiver);
        const firmware_check::UpdateListRows list = BuildUpdateListRows(ListWith(row.model, row.version, row.onReceiver));
        ASSERT_EQ(2u, list.items.size()) << "the device and the program";
        ASSERT_EQ(2u, list.states.size());
        EXPECT_EQ(row.version, list.items[0].version);
        EXPECT_EQ(row.state, list.states[0]);
        EXPECT_EQ(0, list.states[1]) << "the program's own row";
        // An update from the row is for the device over the link it is on.
        ASSERT_EQ(2u, list.targets.size());
        EXPECT_EQ(row.model, list.targets[0].modelIndex);
        EXPECT_EQ(row.onReceiver ? 0 : 1, list.targets[0].cable);
    }
}

TEST(UpdateListRows, DevicesWhoseVersionIsUnknownAreLeftOut)
{
    std::vector<FirmwareInfoEntry> list(FirmwareInfoTable, FirmwareInfoTable + kFirmwareInfoCount);
    EXPECT_TRUE(BuildUpdateListRows(list).items.empty());
}

}  // namespace
