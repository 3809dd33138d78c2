/*
 * Compares interface records and fills their fixed path buffer.
 */
#include "link/DeviceInterfaceInfo.h"

#include <cwchar>

bool DeviceInterfaceInfo::Matches(const DeviceInterfaceInfo& other) const
{
    // The claim, partner, path and device id fields are left out, so a claimed copy still matches
    // its table row.
    return vendorId == other.vendorId && productId == other.productId &&
           interfaceNumber == other.interfaceNumber && collection == other.collection &&
           deviceKind == other.deviceKind && subKind == other.subKind && usagePage == other.usagePage &&
           usage == other.usage && modelIndex == other.modelIndex;
}

void DeviceInterfaceInfo::SetDevicePath(const wchar_t* path)
{
    if (path == nullptr) {
        devicePath[0] = L'\0';
        return;
    }
    // Stops at 259 characters, leaving room for the terminator.
    const size_t length = wcsnlen(path, kPathCapacity - 1);
    wmemcpy(devicePath, path, length);
    devicePath[length] = L'\0';
}
