#include "app/discovery/ClaimWatches.h"

#include "hidseam/HidSeam.h"

ClaimWatches::~ClaimWatches()
{
    ForgetAll();
}

void ClaimWatches::Watch(int slot, const wchar_t* path)
{
    Forget(slot);
    const HANDLE handle =
        CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) m_handles[slot] = handle;
}

bool ClaimWatches::StillThere(int slot) const
{
    const auto it = m_handles.find(slot);
    if (it == m_handles.end()) return false;
    // Answered by the HID class from what it knows of the interface: it asks the device nothing, and
    // fails once the device this handle was opened on is gone.
    HIDD_ATTRIBUTES attributes = {};
    attributes.Size = sizeof(attributes);
    return HidD_GetAttributes(it->second, &attributes) != FALSE;
}

void ClaimWatches::Forget(int slot)
{
    const auto it = m_handles.find(slot);
    if (it == m_handles.end()) return;
    CloseHandle(it->second);
    m_handles.erase(it);
}

void ClaimWatches::ForgetAll()
{
    for (const auto& [slot, handle] : m_handles) CloseHandle(handle);
    m_handles.clear();
}
