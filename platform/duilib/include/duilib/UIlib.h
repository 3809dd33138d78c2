// Umbrella header of the UI layer: include this one file.
#pragma once

#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include <tchar.h>
#include <olectl.h>

#include "duilib/Core/UIDefine.h"
#include "duilib/Utils/Utils.h"
#include "duilib/Utils/DPI.h"
#include "duilib/Utils/UILog.h"
#include "duilib/Utils/MessageGuard.h"
#include "duilib/Core/UIManager.h"
#include "duilib/Core/UIBase.h"
#include "duilib/Core/ModalCall.h"
#include "duilib/Core/UIControl.h"
#include "duilib/Core/UIContainer.h"
#include "duilib/Core/UIDlgBuilder.h"
#include "duilib/Core/UIRender.h"
#include "duilib/Core/UIResourceManager.h"
#include "duilib/Core/ControlFactory.h"

#include "duilib/Layout/UIVerticalLayout.h"
#include "duilib/Layout/UIHorizontalLayout.h"
#include "duilib/Layout/UITabLayout.h"
#include "duilib/Layout/UITileLayout.h"

#include "duilib/Control/UILabel.h"
#include "duilib/Control/UIButton.h"
#include "duilib/Control/UIOption.h"
#include "duilib/Control/UIProgress.h"
#include "duilib/Control/UISlider.h"
#include "duilib/Control/UIEdit.h"
#include "duilib/Control/UIRichEdit.h"
#include "duilib/Control/UIScrollBar.h"
#include "duilib/Control/UIList.h"
#include "duilib/Control/UICombo.h"
#include "duilib/Control/UIColorPalette.h"

#include "duilib/Utils/WinImplBase.h"
#include "duilib/Utils/UIMenu.h"
#include "duilib/Utils/UITrayIcon.h"
#include "duilib/Utils/WebBrowserEventHandler.h"
