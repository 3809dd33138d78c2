#pragma once

#include <cstdint>

// The device-interface paths of every present HID interface, walked with a
// cursor. HidDevice starts with one of these so that the same object both
// enumerates and opens.
class HidPathList {
public:
    HidPathList() = default;
    ~HidPathList();
    HidPathList(const HidPathList&) = delete;
    HidPathList& operator=(const HidPathList&) = delete;

    // Rewinds the cursor and enumerates afresh; false when enumeration failed
    // (the list is then empty).
    bool Begin();
    // The path at the cursor, advancing it; null at the end.
    const wchar_t* Next();
    // Frees every path and leaves the list empty.
    void Clear();

    uint32_t Count() const { return m_count; }

private:
    friend bool EnumerateHidDevicePaths(HidPathList& list, uint32_t* count);

    wchar_t** m_paths = nullptr;
    uint32_t m_count = 0;
    uint32_t m_cursor = 0;
};

// Fills list with the path of every present HID interface and stores their
// number in count (may be null). False on an allocation failure or when an
// interface's details cannot be read; the list is then left empty.
bool EnumerateHidDevicePaths(HidPathList& list, uint32_t* count);
