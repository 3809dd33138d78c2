// The device search: lists the present HID interfaces and keeps those of the configured vendor and product
// whose top-level collection has the configured usage page and usage.
#pragma once

#include <string>
#include <vector>

#include "engine/CfuTypes.h"

// Fills `paths` with the paths of all present HID interfaces, in the configuration manager's order.
// 0, or 1 when the list size cannot be obtained, 2 when the buffer cannot be allocated, 3 when the list itself
// cannot be obtained.
int ListHidInterfaces(std::vector<std::wstring>& paths);

class HidDeviceFilter {
public:
    void SetConfig(const CfuDeviceConfig& config, bool reportCapsCheck)
    {
        m_config = config;
        m_reportCapsCheck = reportCapsCheck;
    }
    const CfuDeviceConfig& Config() const { return m_config; }
    bool ReportCapsCheck() const { return m_reportCapsCheck; }

    // The vendor and product id test on the path text.
    bool MatchPathIds(const std::wstring& path) const;

    // Replaces the path list with the matching paths and returns their number; when the interfaces cannot be
    // listed, returns ListHidInterfaces's code and keeps the path list.
    int FindDevices();

    std::vector<std::wstring>& Paths() { return m_paths; }
    const std::vector<std::wstring>& Paths() const { return m_paths; }

private:
    bool Matches(const std::wstring& path) const;

    CfuDeviceConfig m_config = {};
    bool m_reportCapsCheck = false;
    std::vector<std::wstring> m_paths;
};
