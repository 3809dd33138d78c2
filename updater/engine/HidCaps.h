// HID capability look-ups shared by the device search, the report resolution and the exported listing.
#pragma once

#include <string>

#include "hidseam/HidSeam.h"

// Opens `path` for reading, takes its parsed report descriptor and capabilities and closes the file again.
// Returns 0 on success. The parsed data, when obtained, is handed out (also when the capabilities failed) and
// the caller releases it with HidD_FreePreparsedData.
int GetHidDeviceCaps(const std::wstring& path, PHIDP_PREPARSED_DATA* preparsed, HIDP_CAPS* caps);

// The first value capability of `usage` among the reports of `reportType` (any usage page, link collection 0),
// or false when there is none.
bool FindSpecificValueCap(PHIDP_PREPARSED_DATA preparsed, const HIDP_CAPS& caps, HIDP_REPORT_TYPE reportType,
                          USAGE usage, HIDP_VALUE_CAPS* first);

// Report byte length of one report type: input for 0, feature for 2, output otherwise.
USHORT ReportByteLength(const HIDP_CAPS& caps, HIDP_REPORT_TYPE reportType);
