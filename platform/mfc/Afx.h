// The dialog-program layer: application object, dialogs with message maps and data exchange, controls, the
// file dialog, message boxes and CString.
#pragma once

#include "mfc/CDialog.h"
#include "mfc/CFileDialog.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"
#include "mfc/Controls.h"
#include "mfc/DataExchange.h"
#include "mfc/MessageMap.h"
