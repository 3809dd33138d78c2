// The updater's application object: runs the dialog, then starts the resource-adding tool when the admin chose
// new firmware files.
#pragma once

#include "mfc/Afx.h"

class CPyreltApp : public CWinApp {
public:
    BOOL InitInstance() override;
};
