// The mouse page's key-mark operations, done here through the page's public accessors until the page
// offers them itself; replace each call by the page's own operation when it lands.
#pragma once

#include "devices/TolvarenMouseDevice.h"
#include "panels/DeviceKeyButtonUI.h"

namespace pending {

// Overwrites the entry of the key selected last and writes the table into the profile in memory.
inline void SetSelectedKeyAssignment(CTolvarenMouseDevice& page, const KeyAssignmentEntry& entry)
{
    std::vector<KeyAssignmentEntry> keys = page.GetKeyAssignments();
    const int key = page.GetSelectedKey();
    if (key < 0 || key >= static_cast<int>(keys.size())) return;
    keys[static_cast<size_t>(key)] = entry;
    page.SetKeyAssignments(std::move(keys));
}

// No key button marked, the key-assignment panel closed.
inline void ClearKeyButtonMarks(CTolvarenMouseDevice& page)
{
    for (int i = 0; i < page.GetKeyCount(); ++i) {
        auto* button = dynamic_cast<DuiLib::CDeviceKeyButtonUI*>(page.GetKeyButton(i));
        if (button == nullptr) continue;
        button->SetKeySetImageOff(1);
        button->SetKeyUnsetImageOff(1);
        button->SetEditMark(0);
    }
    page.ShowKeySetPanel(false);
}

// No key button keeps its reassigned mark; the left/right exchange box follows the key table.
inline void ResetKeyButtonMarks(CTolvarenMouseDevice& page)
{
    for (int i = 0; i < page.GetKeyCount(); ++i)
        if (auto* button = dynamic_cast<DuiLib::CDeviceKeyButtonUI*>(page.GetKeyButton(i)))
            button->SetKeySetImageOff(1);
    page.RefreshLeftRightExchangeCheck();
}

}  // namespace pending
