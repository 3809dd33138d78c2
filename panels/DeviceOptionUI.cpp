#include "panels/DeviceOptionUI.h"

#include "duilib/Core/UIInvalidateBatch.h"
#include "link/DeviceAction.h"
#include "link/LightOutputIdle.h"
#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "link/device/TolvarenUSBDevice.h"
#include "panels/DeviceTabTimers.h"

namespace {

// The tab's four pictures for one device kind.
struct KindImages {
    const wchar_t* normal;
    const wchar_t* selected;
    const wchar_t* synchroNormal;
    const wchar_t* synchroSelected;
};

#define KIND_IMAGES(stem)                                                                     \
    KindImages                                                                                \
    {                                                                                         \
        L"common/device_ico/" stem L"_device_normal.png", L"common/device_ico/" stem L"_device_selected.png", \
            L"common/device_ico/" stem L"_device_synchro_normal.png",                         \
            L"common/device_ico/" stem L"_device_synchro_selected.png"                        \
    }

const KindImages kKeyboardImages = KIND_IMAGES(L"kb");
const KindImages kMouseImages = KIND_IMAGES(L"ms");
const KindImages kHardPadImages = KIND_IMAGES(L"hard_mp");
const KindImages kSoftPadImages = KIND_IMAGES(L"soft_mp");
const KindImages kHeadsetImages = KIND_IMAGES(L"hd");
const KindImages kHubImages = KIND_IMAGES(L"hub");
const KindImages kUnknownImages = KIND_IMAGES(L"unknow");

#undef KIND_IMAGES

// Null for a mouse pad of a sub-kind without pictures: the tab keeps the ones it has.
const KindImages* ImagesOfKind(int kind, int subKind)
{
    switch (kind) {
    case 1: return &kKeyboardImages;
    case 2: return &kMouseImages;
    case 3: return subKind == 0 ? &kHardPadImages : subKind == 1 ? &kSoftPadImages : nullptr;
    case 4:
    case 7: return &kHeadsetImages;
    case 5: return &kHubImages;
    default: return &kUnknownImages;
    }
}

// Posted to the tab's window by another thread that wants the light frames again; 0 when it could not be
// registered (the frames then start when the window is next shown).
UINT ResumeLightFramesMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"Kestro.DeviceTab.ResumeLightFrames");
    return message;
}

}  // namespace

DuiLib::CControlUI* CDeviceOptionUI::CreateControl()
{
    return new CDeviceOptionUI;
}

CDeviceOptionUI::CDeviceOptionUI()
    : m_synchroSelectedImage(kUnknownImages.synchroSelected),
      m_synchroNormalImage(kUnknownImages.synchroNormal),
      m_selectedImage(kUnknownImages.selected),
      m_normalImage(kUnknownImages.normal)
{
}

CDeviceOptionUI::~CDeviceOptionUI()
{
    ListenForResume(false);
    m_device = nullptr;
}

LPCTSTR CDeviceOptionUI::GetClass() const
{
    return _T("DeviceOption");
}

LPVOID CDeviceOptionUI::GetInterface(LPCTSTR pstrName)
{
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

bool CDeviceOptionUI::Activate()
{
    if (!CControlUI::Activate()) return false;
    if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED, 0, 0, false);
    return true;
}

void CDeviceOptionUI::SetVisible(bool bVisible)
{
    m_visible = bVisible;
    CHorizontalLayoutUI::SetVisible(bVisible);
}

void CDeviceOptionUI::SetManager(DuiLib::CPaintManagerUI* pManager, DuiLib::CControlUI* pParent, bool bInit)
{
    CHorizontalLayoutUI::SetManager(pManager, pParent, bInit);
    // A stopped tab watches the window it is in now.
    ListenForResume(m_lightFramesPaused);
}

void CDeviceOptionUI::DoEvent(DuiLib::TEventUI& event)
{
    if (event.Type == DuiLib::UIEVENT_TIMER) OnDeviceTimer(static_cast<UINT>(event.wParam));
    CHorizontalLayoutUI::DoEvent(event);
}

// ---- child controls ----

DuiLib::COptionUI* CDeviceOptionUI::SelectOption()
{
    if (m_selectOption == nullptr) {
        if (DuiLib::CControlUI* control = FindSubControl(_T("device_select")))
            m_selectOption = static_cast<DuiLib::COptionUI*>(control->GetInterface(_T("Option")));
    }
    return m_selectOption;
}

DuiLib::COptionUI* CDeviceOptionUI::SynchroOption()
{
    if (m_synchroOption == nullptr) {
        if (DuiLib::CControlUI* control = FindSubControl(_T("synchro_device_select")))
            m_synchroOption = static_cast<DuiLib::COptionUI*>(control->GetInterface(_T("Option")));
    }
    return m_synchroOption;
}

DuiLib::CLabelUI* CDeviceOptionUI::NameLabel()
{
    if (m_nameLabel == nullptr) {
        if (DuiLib::CControlUI* control = FindSubControl(_T("device_select_name")))
            m_nameLabel = static_cast<DuiLib::CLabelUI*>(control->GetInterface(_T("Label")));
    }
    return m_nameLabel;
}

void CDeviceOptionUI::SetDeviceType(int kind, int subKind, LPCTSTR name, LPCTSTR toolTip)
{
    m_deviceKind = kind;
    m_deviceSubKind = subKind;
    m_deviceName = name ? name : _T("");
    DuiLib::COptionUI* option = SelectOption();
    if (option == nullptr) return;
    if (const KindImages* images = ImagesOfKind(kind, subKind)) {
        option->SetNormalImage(images->normal);
        option->SetSelectedImage(images->selected);
        option->SetDisabledImage(images->normal);
        if (kind == 1 || kind == 2) option->SetHotImage(images->selected);
        m_synchroSelectedImage = images->synchroSelected;
        m_synchroNormalImage = images->synchroNormal;
        m_selectedImage = images->selected;
        m_normalImage = images->normal;
    }
    option->SetToolTip(toolTip ? toolTip : _T(""));
}

void CDeviceOptionUI::SetSynchroVisible(bool show)
{
    DuiLib::COptionUI* synchro = SynchroOption();
    if (synchro == nullptr) return;
    synchro->SetVisible(show);
    DuiLib::COptionUI* option = SelectOption();
    if (option == nullptr) return;
    const bool synchronised = synchro->IsSelected();
    option->SetNormalImage(synchronised ? m_synchroNormalImage : m_normalImage);
    option->SetSelectedImage(synchronised ? m_synchroSelectedImage : m_selectedImage);
}

bool CDeviceOptionUI::IsSynchroSelected()
{
    DuiLib::COptionUI* synchro = SynchroOption();
    return synchro != nullptr && synchro->IsSelected();
}

void CDeviceOptionUI::SelectDeviceOption(bool select)
{
    if (DuiLib::COptionUI* option = SelectOption()) option->Selected(select, true);
}

bool CDeviceOptionUI::IsDeviceSelected()
{
    DuiLib::COptionUI* option = SelectOption();
    return option != nullptr && option->IsSelected();
}

void CDeviceOptionUI::BindDevicePage(LPCTSTR layoutName, int index)
{
    DuiLib::COptionUI* option = SelectOption();
    if (option == nullptr) return;
    option->BindTabLayoutName(layoutName);
    option->BindTabIndex(index);
}

int CDeviceOptionUI::GetDevicePageIndex()
{
    DuiLib::COptionUI* option = SelectOption();
    return option ? option->GetBindTabLayoutIndex() : -1;
}

LPCTSTR CDeviceOptionUI::GetDevicePageName()
{
    DuiLib::COptionUI* option = SelectOption();
    return option ? option->GetBindTabLayoutName() : nullptr;
}

void CDeviceOptionUI::SetPowerPage(LPCTSTR name, int index)
{
    if (name == nullptr) return;
    m_powerPageName = name;
    if (index >= 0) m_powerPageIndex = index;
}

void CDeviceOptionUI::SetOptionGroup(LPCTSTR groupName)
{
    if (DuiLib::COptionUI* option = SelectOption()) option->SetGroup(groupName);
}

void CDeviceOptionUI::SetDeviceNameText(LPCTSTR text)
{
    if (DuiLib::CLabelUI* label = NameLabel()) label->SetText(text);
}

void CDeviceOptionUI::BindDevice(CTolvarenUSBDevice* device)
{
    m_device = device;
    if (m_device != nullptr) m_device->SetDeviceOption(this);
}

// ---- timers ----

void CDeviceOptionUI::SetTimerHooks(ArmTimerHook arm, KillTimerHook kill)
{
    m_armHook = std::move(arm);
    m_killHook = std::move(kill);
}

void CDeviceOptionUI::ArmTimer(UINT timerId, UINT periodMs)
{
    if (timerId == m_firingTimer) {
        m_firingTimerRearmed = true;
        // Asked to run again after the period it already has: it keeps running, which spares a kill and a new
        // timer on every tick of the light frame.
        const auto armed = m_armedPeriods.find(timerId);
        if (armed != m_armedPeriods.end() && armed->second == periodMs) return;
    }
    m_armedPeriods[timerId] = periodMs;
    if (m_armHook) {
        m_armHook(timerId, periodMs);
    } else if (m_pManager != nullptr) {
        m_pManager->SetTimer(this, timerId, periodMs);
    }
}

void CDeviceOptionUI::KillOwnTimer(UINT timerId)
{
    m_armedPeriods.erase(timerId);
    if (m_killHook) {
        m_killHook(timerId);
    } else if (m_pManager != nullptr) {
        m_pManager->KillTimer(this, timerId);
    }
}

void CDeviceOptionUI::StartConnectTimer()
{
    RestartTimerWork(TIMER_DEVICE_CONNECT);
    ArmTimer(TIMER_DEVICE_CONNECT, kConnectMs);
}

void CDeviceOptionUI::StartPresenceTimer(UINT periodMs)
{
    if (m_device != nullptr && m_device->CommandChannel().IsConnected())
        ArmTimer(TIMER_WIRELESS_PRESENCE, periodMs);
}

void CDeviceOptionUI::StartResyncTimer(UINT periodMs)
{
    // A request that comes while a read is under way: part of that read may be from before the device changed.
    RestartTimerWork(TIMER_DEVICE_RESYNC);
    ArmTimer(TIMER_DEVICE_RESYNC, periodMs);
}

void CDeviceOptionUI::RestartTimerWork(UINT timerId)
{
    const auto found = m_journals.find(timerId);
    if (found != m_journals.end() && !found->second.running) found->second.journal.Clear();
}

bool CDeviceOptionUI::AwaitsDeviceAnswer(UINT timerId) const
{
    const auto found = m_journals.find(timerId);
    return found != m_journals.end() && found->second.journal.StoppedForAnswer();
}

bool CDeviceOptionUI::StoppedForAnswer() const
{
    return m_runningJournal != nullptr && m_runningJournal->StoppedForAnswer();
}

void CDeviceOptionUI::ReportPresence(bool linked)
{
    // Synchronous: the main window shows or hides this tab before the handler goes on.
    OwnMessages::Send(m_device->GetMainWindow(), UIMSG_DEVICE_PRESENCE,
                      static_cast<WPARAM>(m_device->GetModelIndex()), linked ? 1 : 0);
}

void CDeviceOptionUI::OnDeviceTimer(UINT timerId)
{
    switch (timerId) {
    case TIMER_LIGHT_FRAME:
    case TIMER_DEVICE_CONNECT:
    case TIMER_DEVICE_RESYNC:
    case TIMER_DEVICE_SPARE_A:
    case TIMER_DEVICE_SPARE_B:
    case TIMER_DEVICE_BATTERY:
    case TIMER_WIRELESS_PRESENCE:
        break;
    default:
        return;  // not one of the tab's timers
    }
    // Each timer runs once per arming: it is killed after its work unless that work armed it again.
    const UINT outerTimer = m_firingTimer;
    const bool outerRearmed = m_firingTimerRearmed;
    m_firingTimer = timerId;
    m_firingTimerRearmed = false;
    if (m_device != nullptr) {
        if (timerId == TIMER_LIGHT_FRAME) {
            // Frames go out on the channel's worker; the window waits for none of them.
            DeviceActionScope action(DeviceActionPace::Timer);
            OnLightFrameTimer();
        } else {
            RunJournaledTimer(timerId);
        }
    }
    if (!m_firingTimerRearmed) KillOwnTimer(timerId);
    m_firingTimer = outerTimer;
    m_firingTimerRearmed = outerRearmed;
}

void CDeviceOptionUI::RunJournaledTimer(UINT timerId)
{
    TimerJournal& timer = m_journals[timerId];
    if (timer.running) return;  // fired again by a dialog's loop inside its own work: it comes back later
    DeviceCommandChannel& channel = m_device->CommandChannel();
    if (timer.journal.AwaitsAnswer()) {
        ArmTimer(timerId, kAnswerPollMs);  // looks again soon; nothing runs before the answer is there
        return;
    }
    // What was answered on another connect, or over the other link, is not this device's answer.
    timer.journal.BeginRun(channel.ConnectNumber() * 2u + (channel.IsReceiverLink() ? 1u : 0u));
    timer.running = true;
    ExchangeJournal* const outerJournal = m_runningJournal;
    m_runningJournal = &timer.journal;
    bool incomplete;
    {
        DeviceActionScope action(DeviceActionPace::Timer, &timer.journal);
        RunTimerWork(timerId);
        incomplete = CurrentActionWentUnanswered();
    }
    m_runningJournal = outerJournal;
    timer.running = false;
    if (timer.journal.StoppedForAnswer()) {
        ArmTimer(timerId, kAnswerPollMs);
        return;
    }
    // Done, or judged unanswered within the device's time-outs: the next run asks the device anew.
    timer.journal.Clear();
    // The device asked to be read again: it is, until the whole read comes or the device goes.
    if (timerId == TIMER_DEVICE_RESYNC && incomplete && channel.IsConnected())
        ArmTimer(TIMER_DEVICE_RESYNC, kResyncRetryMs);
}

void CDeviceOptionUI::RunTimerWork(UINT timerId)
{
    switch (timerId) {
    case TIMER_DEVICE_CONNECT: OnConnectTimer(); break;
    case TIMER_DEVICE_RESYNC: m_device->OnResync(); break;
    case TIMER_DEVICE_SPARE_A: m_device->OnSpareTimerA(); break;
    case TIMER_DEVICE_SPARE_B: m_device->OnSpareTimerB(); break;
    case TIMER_DEVICE_BATTERY: OnBatteryTimer(); break;
    case TIMER_WIRELESS_PRESENCE: OnPresenceTimer(); break;
    }
}

void CDeviceOptionUI::OnConnectTimer()
{
    DeviceCommandChannel& channel = m_device->CommandChannel();
    if (!channel.IsConnected()) return;  // gone before its connect: its arrival arms the timer again
    if (channel.IsReceiverLink() && !AskLink()) {
        if (StoppedForAnswer()) return;
        ShowDeviceAway();
        ArmTimer(TIMER_DEVICE_CONNECT, kConnectRetryMs);
        return;
    }
    ConnectLinkedDevice();
}

void CDeviceOptionUI::ConnectLinkedDevice()
{
    DeviceCommandChannel& channel = m_device->CommandChannel();
    if (!ReadConnectedDevice()) {
        if (StoppedForAnswer()) return;
        // Nothing of a read that did not complete is shown or taken as the device's: the page leaves the
        // screen, and the device is read again once it answers.
        ShowDeviceAway();
        if (channel.IsConnected()) ArmTimer(TIMER_DEVICE_CONNECT, kConnectRetryMs);
        return;
    }
    m_linked = true;
    if (!IsTabVisible()) ReportPresence(true);
    m_lightFramesPaused = false;
    ArmTimer(TIMER_LIGHT_FRAME, kFirstLightFrameMs);
    if (m_device->IsBatteryCapable() && channel.IsConnected()) ArmTimer(TIMER_DEVICE_BATTERY, kFirstBatteryMs);
    if (channel.IsReceiverLink()) StartPresenceTimer(kFirstPresenceMs);
}

bool CDeviceOptionUI::ReadConnectedDevice()
{
    // An action of its own within the timer's work, so that the link test before it does not count as part of
    // the read.
    DeviceActionScope connect(DeviceActionPace::Timer, m_runningJournal);
    m_device->OnConnected();
    return m_device->CommandChannel().IsConnected() && !CurrentActionWentUnanswered();
}

void CDeviceOptionUI::ShowDeviceAway()
{
    m_linked = false;
    if (!IsTabVisible()) return;
    // The main window hides the tab and shows another device, or the no-device view, if this one was shown.
    ReportPresence(false);
    if (IsTabVisible()) SetVisible(false);  // a tab outside the main window hides itself
}

bool CDeviceOptionUI::AskLink()
{
    DeviceActionScope linkTest(DeviceActionPace::Timer, m_runningJournal);
    return m_device->IsLinkOnline() != 0;
}

void CDeviceOptionUI::OnLightFrameTimer()
{
    DeviceCommandChannel& channel = m_device->CommandChannel();
    // While the page's light thread waits because nothing uses the LED values, a frame would neither show nor
    // reach the device: the timer only looks again now and then.
    const bool unused = LightOutputIdle::IsIdle(channel);
    if (!unused) {
        // The light buttons whose colour changed ask for their own repaint, all in one batch that draws them
        // into the window as it ends (asking the window system for a repaint would cost a frame more than
        // its drawing); the rest of the picture is left as it is.
        DuiLib::CInvalidateBatchUI batch(GetManager(), DuiLib::CInvalidateBatchUI::kPaintAtOnce);
        m_device->SendLightFrame();
    }
    m_repaintControl = m_device->GetSelectPanel();
    if (!channel.IsConnected()) return;
    // Hidden or minimised, the window waits for nothing from the frames: they stop until it shows again.
    if (unused && IsWindowHidden()) {
        PauseLightFrames();
        return;
    }
    if (unused) ArmTimer(TIMER_LIGHT_FRAME, kUnusedLightFrameMs);
    else ArmTimer(TIMER_LIGHT_FRAME, channel.IsReceiverLink() ? kReceiverLightFrameMs : kWiredLightFrameMs);
}

HWND CDeviceOptionUI::PaintWindow()
{
    return GetManager() != nullptr ? GetManager()->GetPaintWindow() : nullptr;
}

bool CDeviceOptionUI::IsWindowHidden()
{
    const HWND window = PaintWindow();
    return window != nullptr && (!::IsWindowVisible(window) || ::IsIconic(window));
}

void CDeviceOptionUI::PauseLightFrames()
{
    m_lightFramesPaused = true;
    ListenForResume(true);
    // A resume another thread posted before the tab watched for it is not lost.
    if (m_resumeAsked.exchange(false)) ResumeLightFrames();
}

void CDeviceOptionUI::ResumeLightFrames()
{
    const HWND window = PaintWindow();
    if (window != nullptr && ::GetWindowThreadProcessId(window, nullptr) != ::GetCurrentThreadId()) {
        m_resumeAsked = true;
        if (const UINT message = ResumeLightFramesMessage()) ::PostMessageW(window, message, 0, 0);
        return;
    }
    const auto armed = m_armedPeriods.find(TIMER_LIGHT_FRAME);
    const bool slowed = armed != m_armedPeriods.end() && armed->second == kUnusedLightFrameMs;
    if (!m_lightFramesPaused && !slowed) return;
    m_lightFramesPaused = false;
    ListenForResume(false);
    ArmTimer(TIMER_LIGHT_FRAME, kFirstLightFrameMs);
}

void CDeviceOptionUI::ListenForResume(bool listen)
{
    DuiLib::CPaintManagerUI* manager = listen ? GetManager() : nullptr;
    if (manager == m_resumeListener) return;
    if (m_resumeListener != nullptr) m_resumeListener->RemoveMessageFilter(this);
    m_resumeListener = manager;
    if (m_resumeListener != nullptr) m_resumeListener->AddMessageFilter(this);
}

LRESULT CDeviceOptionUI::MessageHandler(UINT uMsg, WPARAM, LPARAM, bool&)
{
    // Every stopped tab sees the message and takes only its own request; the message stays unhandled for the
    // others.
    if (uMsg == ResumeLightFramesMessage() && m_resumeAsked.exchange(false)) ResumeLightFrames();
    return 0;
}

void CDeviceOptionUI::OnBatteryTimer()
{
    m_device->QueryPowerStatus();
    if (StoppedForAnswer()) return;
    if (m_device->IsBatteryCapable()) ArmTimer(TIMER_DEVICE_BATTERY, kBatteryMs);
}

void CDeviceOptionUI::OnPresenceTimer()
{
    DeviceCommandChannel& channel = m_device->CommandChannel();
    if (!channel.IsReceiverLink()) return;  // a cable link is never re-armed
    // A closed channel means the receiver itself is gone: its device cannot be linked.
    if (channel.IsConnected() && m_device->IsLinkOnline()) {
        if (!m_linked) {
            // The device came back: it is read again, as at its connect, which shows its tab and starts its
            // timers again, or tries again later.
            ConnectLinkedDevice();
            return;
        }
        if (!IsTabVisible()) {
            ReportPresence(true);
            if (m_device->IsBatteryCapable()) m_device->QueryPowerStatus();
        }
    } else {
        if (StoppedForAnswer()) return;
        ShowDeviceAway();
    }
    StartPresenceTimer(kPresenceMs);
}
