// CMainWnd: construction, control creation from layout tags, the two initialisation steps, the worker
// slots and the window's end.
#include "app/MainWnd.h"
#include "app/devicepages/DevicePages.h"
#include "app/lighting/LightSync.h"

#include "link/PrivateMessages.h"
#include "app/RegisteredMessages.h"
#include "app/log/AppLog.h"
#include "app/skin/SkinChoiceFile.h"
#include "app/StartupPhases.h"
#include "app/about/AboutControlUI.h"
#include "panels/AudioRecordUI.h"
#include "panels/CircleProgressUI.h"
#include "panels/ComboEditContainerElementUI.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/EmptyPanelsUI.h"
#include "panels/HandImgButtonUI.h"
#include "panels/LightControlUI.h"
#include "panels/RedioMacroButtonUI.h"
#include "panels/SelectPanelUI.h"
#include "devices/HeadsetPanels.h"
#include "devices/TolvarenHS7719Device.h"
#include "devices/TolvarenMousePadDevice.h"
#include "macro/recoil/ShootControlUI.h"
#include "devices/TolvarenKeyboardDevice.h"
#include "panels/keyset/KeySetControlUI.h"
#include "devices/TolvarenMouseDevice.h"
#include "link/DebugOutput.h"
#include "link/ModelTables.h"
#include "link/profile/ProfileSaveNotice.h"
#include "panels/ProfileSaveAlert.h"

#include <shlobj.h>

using namespace DuiLib;

namespace {

HWND g_mainWindow = nullptr;

const int kMainWindowIcon = 107;

// Layout tags that create one of the program's controls.
struct ControlTag {
    LPCTSTR tag;
    CreateClass create;
};

// Layout tags that stand for a panel with its own layout file.
struct PanelTag {
    LPCTSTR tag;
    LPCTSTR layout;
};

const ControlTag kControlTags[] = {
    {_T("CircleProgress"), DuiLib::CCircleProgressUI::CreateControl},
    {_T("SelectPanel"), DuiLib::CSelectPanelUI::CreateControl},
    {_T("DeviceKeyButton"), DuiLib::CDeviceKeyButtonUI::CreateControl},
    {_T("HandImgButton"), DuiLib::CHandImgButtonUI::CreateControl},
    {_T("AudioRecord"), DuiLib::CAudioRecordUI::CreateControl},
    {_T("HandImgSelectButton"), DuiLib::CHandImgSelectButtonUI::CreateControl},
    {_T("RedioMacroButton"), DuiLib::CRedioMacroButtonUI::CreateControl},
    {_T("ComboEditContainerElement"), DuiLib::CComboEditContainerElementUI::CreateControl},
    {_T("TolvarenMousePadDevice"), ::CTolvarenMousePadDevice::CreateControl},
    {_T("TolvarenHS7719Device"), ::CTolvarenHS7719Device::CreateControl},
    {_T("TolvarenMouseDevice"), CTolvarenMouseDevice::CreateControl},
    {_T("TolvarenKeyboardDevice"), CTolvarenKeyboardDevice::CreateControl},
    {_T("DeviceProfile"), ::CDeviceProfileUI::CreateControl},
    {_T("LightControl"), ::CLightControlUI::CreateControl},
    {_T("MagicControl"), ::CMagicControlUI::CreateControl},
    {_T("Voice7719Control"), ::CVoice7719ControlUI::CreateControl},
    {_T("KeySetControl"), CKeySetControlUI::CreateControl},
    {_T("ShootControl"), ::CShootControlUI::CreateControl},
    {_T("AboutControl"), CAboutControlUI::CreateControl},
    {_T("OtherControl"), ::COtherControlUI::CreateControl},
    {_T("PerformanceControl"), ::CPerformanceControlUI::CreateControl},
};

const PanelTag kPanelTags[] = {
    {_T("DeviceProfileUI"), _T("XML\\CustomControlXML\\DeviceProfile.xml")},
    {_T("LightSetControlUI"), _T("XML\\CustomControlXML\\LightControl.xml")},
    {_T("Voice7719SetControlUI"), _T("XML\\CustomControlXML\\Voice7719Control.xml")},
    {_T("MagicSetControlUI"), _T("XML\\CustomControlXML\\MagicControl.xml")},
    {_T("KeySetControlUI"), _T("XML\\CustomControlXML\\KeySetControl.xml")},
    {_T("MacroSetControlUI"), _T("XML\\CustomControlXML\\MacroControl.xml")},
    {_T("ShootKeySetControlUI"), _T("XML\\CustomControlXML\\ShootControl.xml")},
    {_T("VirtualSetControlUI"), _T("XML\\CustomControlXML\\VirtualSet.xml")},
    {_T("AboutControlUI"), _T("XML\\CustomControlXML\\AboutControlUI.xml")},
    {_T("OtherControlUI"), _T("XML\\CustomControlXML\\OtherControlUI.xml")},
    {_T("PerformanceControlUI"), _T("XML\\CustomControlXML\\PerformanceControlUI.xml")},
};

// Workers see their stop event within one pass; a pass that talks to a slow device may take a few seconds.
constexpr DWORD kThreadStopDeadlineMs = 5000;

}  // namespace

HWND GetMainWindowHandle()
{
    return g_mainWindow;
}

DUI_BEGIN_MESSAGE_MAP(CMainWnd, WindowImplBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMACTIVATE, CMainWnd::OnItemActivate)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SETFOCUS, CMainWnd::OnControlSetFocus)
DUI_END_MESSAGE_MAP()

CMainWnd::CMainWnd() : m_mainPage(&m_pm)
{
    AddVirtualWnd(_T("mainpage"), &m_mainPage);
}

CMainWnd::~CMainWnd()
{
    CMenuWnd::DestroyMenu();
    delete m_pTrayMenu;
    m_pTrayMenu = nullptr;
    delete m_pMacroActionMenu;
    m_pMacroActionMenu = nullptr;
    // Threads that were never stopped (the window was not destroyed through WM_DESTROY) are stopped here,
    // before anything they use goes away: the discovery thread hands slots to the device pages.
    if (m_threads[0].stopEvent != nullptr)
        StopThreads();
    RemoveVirtualWnd(_T("mainpage"));
    DestroyModelPages();
    if (GetProfileSaveNotifier() == m_profileSaveAlert.get())
        SetProfileSaveNotifier(nullptr);
    if (g_mainWindow == m_hWnd)
        g_mainWindow = nullptr;
}

LPCTSTR CMainWnd::GetWindowClassName() const
{
    return _T("MainWnd");
}

UINT CMainWnd::GetClassStyle() const
{
    return CS_DBLCLKS;
}

void CMainWnd::OnFinalMessage(HWND hWnd)
{
    WindowImplBase::OnFinalMessage(hWnd);
}

CDuiString CMainWnd::GetSkinFile()
{
    return _T("XML_MAIN");
}

LRESULT CMainWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    m_trayIcon.DeleteTrayIcon();
    PostQuitMessage(0);
    // Left unhandled so that HandleCustomMessage stops the threads.
    bHandled = FALSE;
    return 0;
}

LRESULT CMainWnd::OnGetMinMaxInfo(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = TRUE;
    return 0;
}

HRESULT CMainWnd::GetHostInfo(DOCHOSTUIINFO* pInfo)
{
    if (pInfo != nullptr)
        pInfo->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_NO3DOUTERBORDER;
    return S_OK;
}

HRESULT CMainWnd::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*)
{
    return E_NOTIMPL;
}

CControlUI* CMainWnd::CreateControl(LPCTSTR pstrClass)
{
    if (pstrClass == nullptr)
        return nullptr;
    for (const ControlTag& entry : kControlTags)
        if (_tcsicmp(pstrClass, entry.tag) == 0)
            return entry.create();
    for (const PanelTag& entry : kPanelTags) {
        if (_tcsicmp(pstrClass, entry.tag) == 0) {
            CDialogBuilder builder;
            return builder.Create(entry.layout, nullptr, nullptr, &m_pm, nullptr);
        }
    }
    return nullptr;
}

CControlUI* CMainWnd::FindMainControl(LPCTSTR name) const
{
    return const_cast<CPaintManagerUI&>(m_pm).FindControl(name);
}

void CMainWnd::InitWindow()
{
    DebugOutput(L"InitWindow");
    startupphases::Mark("main layout built");
    ApplyStoredSkinChoice();
    if (CControlUI* root = m_pm.FindControl(_T("root")))
        m_backgroundPreload.Start(root->GetBkImage());
    CResourceManager::GetInstance()->SetTextQueryInterface(this);
    CResourceManager::GetInstance()->LoadLanguage(_T("lan_cn.xml"));
    GetSkinChangedObserver().AddReceiver(this);

    m_pCloseBtn = m_pm.FindControl(_T("closebtn"));
    m_pMaxBtn = m_pm.FindControl(_T("maxbtn"));
    m_pRestoreBtn = m_pm.FindControl(_T("restorebtn"));
    m_pMinBtn = m_pm.FindControl(_T("minbtn"));
    m_pSkinBtn = m_pm.FindControl(_T("skinbtn"));
    m_pGameModeBtn = m_pm.FindControl(_T("gamemodebtn"));
    m_pCloudBtn = m_pm.FindControl(_T("cloudbtn"));
    m_pSmartEyesBtn = m_pm.FindControl(_T("smarteyesbtn"));
    m_pSetBtn = m_pm.FindControl(_T("setbtn"));
    m_pHomePageLayout = m_pm.FindControl(_T("home_page_layout"));
    m_pReturnBtn = m_pm.FindControl(_T("returnbtn"));
    m_pMsgBosLayout = m_pm.FindControl(_T("msg_bos_layout"));
    CControlUI* languageList = m_pm.FindControl(_T("language_option_list_layout"));
    m_pLanguageOptionListLayout =
        languageList ? static_cast<CContainerUI*>(languageList->GetInterface(_T("Container"))) : nullptr;

    m_currentKeyboardPage = 0;
    m_currentMousePage = 0;
    g_mainWindow = m_hWnd;
    SetIcon(kMainWindowIcon);
    // The notification area answers slowly (under Wine as slowly as building a few device pages): the icon
    // is added by a timer, which comes after the window's first paint, or at once while it is hidden.
    ::SetTimer(m_hWnd, TIMER_ADD_TRAY_ICON, 0, nullptr);
}

void CMainWnd::AddTrayIcon()
{
    m_trayIcon.CreateTrayIcon(m_hWnd, kMainWindowIcon, _T("Ivra"), 0);
}

void CMainWnd::OnWindowInit()
{
    // The start-up runs once; a repeated "windowinit" must not start a second set of workers.
    if (m_threads[0].stopEvent != nullptr || m_threadsStopped)
        return;
    startupphases::Mark("window init");
    // Messages other programs may send even when they run at a lower integrity level.
    const UINT admitted[] = {WM_APPACTIVE, UWM_UPDATE_STATUS, UWM_LIGHT_CONTROL_STATE, UWM_WORKTOOL_QUERY};
    for (UINT message : admitted)
        ChangeWindowMessageFilter(message, MSGFLT_ADD);
    // The hook and mouse messages are not admitted: only this program's own hooks send them, from inside it.

    // This program controls the lighting.
    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, UWM_LIGHT_CONTROL_STATE, 1, 1);

    // The language index is still unset here, so the start-up switch always applies the stored language.
    ApplyLanguage(ReadLanguageSetting());
    BuildLanguageList();
    m_selectedDeviceIndex = ReadDeviceIndexSetting();
    WriteWindowHandleSetting();

    ::SetTimer(m_hWnd, TIMER_POLL_SETTINGS, kPollSettingsFirstDelayMs, nullptr);

    m_interfaceSlots.assign(SupportedInterfaceTable, SupportedInterfaceTable + kSupportedInterfaceCount);
    // The id-slot list is filled from the id-slot table by the discovery work.
    m_idSlots.clear();

    m_deviceSlots.Fill();
    // Before the pages exist: their first profile load may already fail to write.
    m_profileSaveAlert = std::make_unique<CProfileSaveAlert>(m_hWnd, [this] { return m_dpi; });
    SetProfileSaveNotifier(m_profileSaveAlert.get());
    startupphases::Mark("settings read");
    CreateModelPages();
    startupphases::Mark("model pages built");
    PrepareAboutPanels();

    m_screenWidth = GetSystemMetrics(SM_CXSCREEN);
    m_screenHeight = GetSystemMetrics(SM_CYSCREEN);

    for (ThreadSlot& slot : m_threads)
        threadslots::Prepare(slot, this);
    threadslots::Start(m_threads[kDeviceScanSlot], DeviceScanProc());
    threadslots::Start(m_threads[kLightSyncSlot], LightSyncProc());

    PlaceWindow();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);

    LoadAudioStyles();
    m_backgroundPreload.HandTo(m_pm);
    startupphases::Mark("window init done");
}

void CMainWnd::CreateModelPages()
{
    ForEachModelPage({&CMainWnd::CreateKeyboardPage, &CMainWnd::CreateMousePage, &CMainWnd::CreateMousePadPage,
                      &CMainWnd::CreateHeadsetPage});
}

void CMainWnd::DestroyModelPages()
{
    ForEachModelPage({&CMainWnd::DestroyKeyboardPage, &CMainWnd::DestroyMousePage, &CMainWnd::DestroyMousePadPage,
                      &CMainWnd::DestroyHeadsetPage});
}

void CMainWnd::ForEachModelPage(const ModelPageStep& step)
{
    for (int model = kFirstNamedModel; model < kModelCount; ++model) {
        const DeviceOptionEntry& entry = DeviceOptionTable[model];
        const int row = FindInterfaceRow(entry.vendorId, entry.productId, entry.deviceKind, entry.deviceSubKind,
                                         entry.modelIndex);
        switch (entry.deviceKind) {
        case kKindKeyboard:
        case kKindKeyboardReceiver: (this->*step.keyboard)(row, entry.deviceSubKind); break;
        case kKindMouse:
        case kKindMouseReceiver: (this->*step.mouse)(row, entry.deviceSubKind); break;
        case kKindMousePad: (this->*step.mousePad)(row, entry.deviceSubKind); break;
        case kKindHeadset: (this->*step.headset)(row, entry.deviceSubKind); break;
        default: break;
        }
    }
}

void CMainWnd::UpdateNoDeviceView()
{
    ShowNoDeviceView(CountConnectedDevices() == 0);
    MarkPagesInBackground(0);
}

void CMainWnd::ShowNoDeviceView(bool none)
{
    if (CControlUI* noDevice = m_pm.FindControl(_T("No_device_Link")))
        noDevice->SetVisible(none);
    // With no device the view stands alone; a device's page and battery come back when its tab is selected.
    if (none)
        for (LPCTSTR name : {_T("device_switch"), _T("device_power_switch")})
            if (CControlUI* control = m_pm.FindControl(name))
                control->SetVisible(false);
}

void CMainWnd::ApplyStoredSkinChoice()
{
    const std::wstring image =
        skinchoice::StoredImage(GetAppDataPath() + L"main.ini", CPaintManagerUI::GetResourcePath().GetData());
    if (image.empty())
        return;  // the layout's own background
    SkinChangedParam param;
    param.bgimage = image.c_str();
    Receive(param);
}

int CMainWnd::Receive(SkinChangedParam param)
{
    CControlUI* root = m_pm.FindControl(_T("root"));
    if (root == nullptr)
        return 1;
    if (param.color) {
        root->SetBkColor(param.bkcolor);
        root->SetBkImage(_T(""));
    } else {
        root->SetBkColor(0);
        root->SetBkImage(param.bgimage);
    }
    return 1;
}

void CMainWnd::StopThreads()
{
    if (m_threadsStopped)
        return;
    m_threadsStopped = true;
    if (::IsWindow(m_hWnd))
        ::ShowWindow(m_hWnd, SW_HIDE);
    for (ThreadSlot& slot : m_threads)
        if (slot.stopEvent != nullptr)
            SetEvent(slot.stopEvent);
    // One deadline for all workers: they were all told at once and stop side by side.
    const ULONGLONG deadline = GetTickCount64() + kThreadStopDeadlineMs;
    for (int index = 0; index < kThreadSlotCount; ++index) {
        ThreadSlot& slot = m_threads[index];
        if (slot.thread == nullptr)
            continue;
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        switch (threadslots::JoinPumping(slot.thread, left)) {
        case threadslots::JoinResult::Ended: DebugOutput(L"所有对象处于激发状态\n"); break;
        case threadslots::JoinResult::Abandoned:
            DebugOutput(L"所有对象处于激发状态，但其中有未释放的Mutex 对象\n");
            break;
        case threadslots::JoinResult::StillRunning: DebugOutput(L"所有对象处于非激发状态，超时\n"); break;
        case threadslots::JoinResult::Failed: DebugOutputFormat(L"错误\n%d", index); break;
        }
    }
    // A slot whose thread still runs keeps its parameter and handles: the thread may still read them.
    bool workerAlive = false;
    for (ThreadSlot& slot : m_threads)
        workerAlive = !threadslots::Release(slot) || workerAlive;
    StopAudioRecordHelper();
    if (workerAlive)
        EndWithLiveWorkers();
}

void CMainWnd::EndWithLiveWorkers()
{
    // A worker that ignores its stop must neither keep a hidden process (and with it the single-instance
    // mutex) alive nor see the window's members freed under it: the process ends here, before any
    // destructor runs. Terminating only the thread could leave a lock it holds taken for ever.
    DebugOutput(L"worker thread did not stop; ending the process\n");
    ::TerminateProcess(::GetCurrentProcess(), 0);
}

CDuiString CMainWnd::GetAppDataFolder()
{
    wchar_t folder[MAX_PATH] = {};
    SHGetSpecialFolderPathW(m_hWnd, folder, CSIDL_LOCAL_APPDATA, TRUE);
    CDuiString path = folder;
    path += _T("\\Ivra");
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
        CreateDirectoryW(path, nullptr);
    path += _T("\\");
    return path;
}

CDuiString CMainWnd::GetDefaultDataFolder()
{
    return CPaintManagerUI::GetInstancePath() + _T("DefaultData") + _T("\\");
}

DWORD WINAPI OpenSystemDeviceSettingsThread(LPVOID which)
{
    const int page = static_cast<int>(reinterpret_cast<INT_PTR>(which));
    const wchar_t* arguments = page == 0   ? L"shell32.dll,Control_RunDLL main.cpl @1"
                               : page == 1 ? L"shell32.dll,Control_RunDLL main.cpl @0"
                                           : nullptr;
    if (arguments == nullptr)
        return 0;
    // Started by its full path in the system folder, never found through the search path.
    wchar_t program[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(program, MAX_PATH);
    if (length == 0 || length + 14 >= MAX_PATH)
        return 0;
    wcscat(program, L"\\rundll32.exe");
    ShellExecuteW(nullptr, L"open", program, arguments, nullptr, SW_SHOW);
    return 0;
}
