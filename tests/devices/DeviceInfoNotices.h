// Records what the device pages tell the user of devices whose information block is unusable, in place of
// the program's message box, for as long as it lives.
#pragma once

#include "link/profile/ProfileSaveNotice.h"

#include <string>
#include <vector>

struct DeviceInfoNotices : IProfileSaveNotifier {
    std::vector<std::wstring> devices;
    DeviceInfoNotices() { SetProfileSaveNotifier(this); }
    ~DeviceInfoNotices() override { SetProfileSaveNotifier(nullptr); }
    DeviceInfoNotices(const DeviceInfoNotices&) = delete;
    DeviceInfoNotices& operator=(const DeviceInfoNotices&) = delete;
    void ProfileCannotBeSaved(const std::wstring&) override {}
    void DeviceInfoUnreadable(const std::wstring& device) override { devices.push_back(device); }
};
