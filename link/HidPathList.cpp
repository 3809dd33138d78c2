/*
 * Builds an array of device-interface paths and hands them out one by one through a cursor.
 * EnumerateHidDevicePaths empties the list, gathers the paths in a local array and gives that
 * array to the list only after the walk has succeeded, so a failed walk leaves the list empty.
 * Begin must run before Next has anything to return. Pointers from Next belong to the list and
 * become invalid at the next Begin or Clear, or when the list is destroyed.
 */
#include "link/HidPathList.h"

#include "hidseam/HidSeam.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

namespace {

constexpr uint32_t kInitialRoom = 8;
// Indexes that fail for another reason than the end of the set are skipped;
// this many in a row means the set is not answering and ends the walk.
constexpr uint32_t kMaxSkippedInARow = 256;

// Just the first count slots are read, because the array is allocated uninitialised and the slots
// behind them hold no valid pointers.
void FreePaths(wchar_t** paths, uint32_t count)
{
    if (paths == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
        delete[] paths[i];
    delete[] paths;
}

// The DevicePath of one interface as a new string of exactly its length, or null.
wchar_t* ReadInterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& data)
{
    DWORD needed = 0;
    // Called without a buffer for the required byte count alone, so its failure is expected. If it
    // stores nothing, needed stays 0 and the minimum below still leaves room for the fixed part of
    // the record.
    SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &needed, nullptr);
    if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        needed = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);

    auto* detail = static_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(std::calloc(1, needed + sizeof(wchar_t)));
    if (detail == nullptr)
        return nullptr;
    // SetupAPI expects the size of the fixed structure here, not the size of the allocation, and
    // rejects the call otherwise.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);

    wchar_t* path = nullptr;
    if (SetupDiGetDeviceInterfaceDetailW(set, &data, detail, needed, nullptr, nullptr)) {
        // The record may not be terminated when the system filled it exactly.
        const size_t room = (needed - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
        const size_t length = wcsnlen(detail->DevicePath, room);
        path = new (std::nothrow) wchar_t[length + 1];
        if (path != nullptr) {
            std::memcpy(path, detail->DevicePath, length * sizeof(wchar_t));
            path[length] = L'\0';
        }
    }
    std::free(detail);
    return path;
}

}  // namespace

bool EnumerateHidDevicePaths(HidPathList& list, uint32_t* count)
{
    list.Clear();
    if (count != nullptr)
        *count = 0;

    GUID hidGuid;
    HidD_GetHidGuid(&hidGuid);
    HDEVINFO set = SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return false;

    uint32_t room = kInitialRoom;
    uint32_t used = 0;
    wchar_t** paths = new (std::nothrow) wchar_t*[room];
    bool ok = paths != nullptr;

    uint32_t skippedInARow = 0;
    for (DWORD index = 0; ok; ++index) {
        SP_DEVICE_INTERFACE_DATA data = {};
        data.cbSize = sizeof(data);
        if (!SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &data)) {
            if (GetLastError() == ERROR_NO_MORE_ITEMS || ++skippedInARow >= kMaxSkippedInARow)
                break;
            continue;  // this index is unusable; the next may not be
        }
        // A usable index restarts the count: 255 failures, one success and 255 more failures do
        // not end the walk. When 256 in a row do end it, ok is still true and the paths gathered
        // so far are returned.
        skippedInARow = 0;
        if (used == room) {
            wchar_t** bigger = new (std::nothrow) wchar_t*[room * 2];
            if (bigger == nullptr) {
                ok = false;
                break;
            }
            std::memcpy(bigger, paths, used * sizeof(wchar_t*));
            // The strings keep their addresses because only the pointers were copied, so the old
            // array goes without its entries. If the larger allocation failed, paths and used are
            // still valid for the cleanup below.
            delete[] paths;
            paths = bigger;
            room *= 2;
        }
        wchar_t* path = ReadInterfacePath(set, data);
        if (path == nullptr) {
            ok = false;
            break;
        }
        paths[used++] = path;
    }

    // Both success and failure leave the loop to this point, so the set is released exactly once.
    SetupDiDestroyDeviceInfoList(set);
    if (!ok) {
        FreePaths(paths, used);
        return false;
    }
    list.m_paths = paths;
    list.m_count = used;
    if (count != nullptr)
        *count = used;
    return true;
}

HidPathList::~HidPathList()
{
    Clear();
}

bool HidPathList::Begin()
{
    m_cursor = 0;
    return EnumerateHidDevicePaths(*this, nullptr);
}

const wchar_t* HidPathList::Next()
{
    if (m_paths == nullptr || m_cursor >= m_count)
        return nullptr;
    return m_paths[m_cursor++];
}

void HidPathList::Clear()
{
    FreePaths(m_paths, m_count);
    // Resetting the fields makes a second Clear harmless, such as the one in the destructor.
    m_paths = nullptr;
    m_count = 0;
    m_cursor = 0;
}
