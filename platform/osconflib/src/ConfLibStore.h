// The stand-in's state: the device lists and failure settings of "config.txt", and the per-endpoint property
// files. Each call reads and writes the files afresh, so a second process sees every change at once.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace osconflib {

struct DeviceEntry {
    int type = 0;
    int state = 0;
};

struct StandInConfig {
    std::vector<DeviceEntry> lists[2];
    std::wstring features[2];
    std::vector<std::wstring> failedReads;
    std::vector<std::wstring> failedWrites;
    bool initFails = false;
    bool noMonitor = false;
};

std::wstring StoreFolder();
StandInConfig ReadConfig();

// Properties of one endpoint, by name.
using PropertyMap = std::map<std::wstring, std::wstring>;
PropertyMap ReadEndpoint(int list, int index);
bool WriteEndpoint(int list, int index, const PropertyMap& properties);
void LogCall(const std::wstring& line);

}  // namespace osconflib
