// The rows of the settings window's update page, in list order, as the main window gives them.
#pragma once

#include "link/ModelTables.h"
#include "panels/UpdateRun.h"

#include <vector>

struct UpdatePageRows {
    std::vector<FirmwareInfoEntry> items;
    // Per item: CUpdateInfoListItemUI's state as the firmware check judges it (0 up to date, 1 needs update);
    // an item without one is up to date.
    std::vector<int> states;
    // Per item: the device its update is for; an item without one cannot be updated here.
    std::vector<FirmwareUpdateTarget> targets;
};
