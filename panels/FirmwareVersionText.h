// A HID version number as the program shows it: 0x0109 is "1.09".
#pragma once

#include "duilib/UIlib.h"

inline DuiLib::CDuiString FirmwareVersionText(int version)
{
    DuiLib::CDuiString text;
    text.Format(_T("%X.%02X"), (version >> 8) & 0xFF, version & 0xFF);
    return text;
}
