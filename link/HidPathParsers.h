#pragma once

#include <cstdint>

// Identity numbers that Windows writes into every HID device-interface path,
// e.g. \\?\hid#vid_38ee&pid_0010&mi_01&col04#... Each parser finds its marker
// without regard to case and reads the hexadecimal digits after it; the low
// 16 bits of that number are returned, 0 when the marker is absent.
uint16_t ParseVendorId(const wchar_t* path);         // after "vid_"
uint16_t ParseProductId(const wchar_t* path);        // after "pid_"
uint16_t ParseInterfaceNumber(const wchar_t* path);  // after "&mi_"
uint16_t ParseCollection(const wchar_t* path);       // after "&col"
