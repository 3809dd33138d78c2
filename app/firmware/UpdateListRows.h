// The settings window's update list: the firmware information of the devices whose version is known and of
// the program, each row with the state the firmware check gives it, so the list and the update prompt agree,
// and the device and link an update of the row is for.
#pragma once

#include "link/ModelTables.h"
#include "panels/UpdatePageRows.h"

#include <vector>

namespace firmware_check {

using UpdateListRows = UpdatePageRows;

// firmwareInfo: the main window's list, one entry per FirmwareInfoTable row (the row index is the model
// index); an entry on the receiver has second number -1.
UpdateListRows BuildUpdateListRows(const std::vector<FirmwareInfoEntry>& firmwareInfo);

}  // namespace firmware_check
