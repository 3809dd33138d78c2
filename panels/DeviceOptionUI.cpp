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
    ForgetTimerRead(TIMER_DEVICE_CONNECT);
    ArmTimer(TIMER_DEVICE_CONNECT, kConnectMs);
    // A new connect (a link switch, the device plugged again): what waited for an earlier connect's read (a key
    // change saved meanwhile) learns now that its connect is gone.
    if (m_device == nullptr) return;
    const DeviceRead connect = m_device->ReadForConnect();
    if (connect.gone) connect.gone();
}

void CDeviceOptionUI::StartPresenceTimer(UINT periodMs)
{
    if (m_device != nullptr && m_device->CommandChannel().IsConnected())
        ArmTimer(TIMER_WIRELESS_PRESENCE, periodMs);
}

void CDeviceOptionUI::StartResyncTimer(UINT periodMs)
{
    // A request that comes while a read is under way: part of that read may be from before the device changed.
    ForgetTimerRead(TIMER_DEVICE_RESYNC);
    ArmTimer(TIMER_DEVICE_RESYNC, periodMs);
}

void CDeviceOptionUI::DeviceAnswersAgain()
{
    // While the device was silent its page kept what it showed: what the device holds now is read again.
    if (m_linked && m_device != nullptr && m_device->CommandChannel().IsConnected())
        StartResyncTimer(kKeyboardMouseResyncMs);
}

void CDeviceOptionUI::ForgetTimerRead(UINT timerId)
{
    // The worker may still be reading: what it brings is not taken.
    m_reads.erase(timerId);
}

bool CDeviceOptionUI::AwaitsDeviceAnswer(UINT timerId) const
{
    return m_reads.count(timerId) != 0;
}

bool CDeviceOptionUI::AwaitsConnectRead() const
{
    if (AwaitsDeviceAnswer(TIMER_DEVICE_CONNECT)) return true;
    // Armed and not being taken: its read is still to be handed over (or tried again).
    return m_armedPeriods.count(TIMER_DEVICE_CONNECT) != 0 && m_takingReads.count(TIMER_DEVICE_CONNECT) == 0;
}

void CDeviceOptionUI::TakeConnectReadBeforeExit()
{
    if (m_device == nullptr || m_takingReads.count(TIMER_DEVICE_CONNECT) != 0) return;
    DeviceCommandChannel& channel = m_device->CommandChannel();
    // Each exchange of the read ends within the device's own time-outs; the bound only guards against a worker
    // that never ends its job.
    constexpr DWORD kExitReadBoundMs = 60000;
    // A read another thread's exchange cancelled is made again, as the timer would; a few times at most.
    for (int attempt = 0; attempt < 3 && AwaitsConnectRead() && channel.IsConnected(); ++attempt) {
        if (!AwaitsDeviceAnswer(TIMER_DEVICE_CONNECT)) HandOverTimerRead(TIMER_DEVICE_CONNECT);
        const auto found = m_reads.find(TIMER_DEVICE_CONNECT);
        if (found == m_reads.end()) return;
        if (!channel.WaitForWorker(kExitReadBoundMs) || !found->second.handed->IsDone()) return;
        const TimerRead done = std::move(found->second);
        m_reads.erase(found);
        const WorkerRead::Outcome outcome = done.handed->GetOutcome();
        if (outcome == WorkerRead::Outcome::Cancelled || !channel.IsCurrent(*done.handed)) continue;
        KillOwnTimer(TIMER_DEVICE_CONNECT);
        // Only a whole read is taken; the page's apply hands what waited for it to the worker.
        if (outcome != WorkerRead::Outcome::Complete || !*done.linked) return;
        m_takingReads.insert(TIMER_DEVICE_CONNECT);
        if (done.page.apply) done.page.apply();
        m_takingReads.erase(TIMER_DEVICE_CONNECT);
        return;
    }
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
        // The tab's timers wait for no device: frames and reads go to the channel's worker.
        DeviceActionScope action(DeviceActionPace::Timer);
        switch (timerId) {
        case TIMER_LIGHT_FRAME: OnLightFrameTimer(); break;
        case TIMER_DEVICE_SPARE_A: m_device->OnSpareTimerA(); break;
        case TIMER_DEVICE_SPARE_B: m_device->OnSpareTimerB(); break;
        default: RunReadingTimer(timerId); break;
        }
    }
    if (!m_firingTimerRearmed) KillOwnTimer(timerId);
    m_firingTimer = outerTimer;
    m_firingTimerRearmed = outerRearmed;
}

void CDeviceOptionUI::RunReadingTimer(UINT timerId)
{
    // Fired again by a dialog's loop while its read is being taken: it is taken once.
    if (m_takingReads.count(timerId) != 0) return;
    const auto found = m_reads.find(timerId);
    if (found == m_reads.end()) {
        HandOverTimerRead(timerId);
        return;
    }
    if (!found->second.handed->IsDone()) {
        ArmTimer(timerId, kAnswerPollMs);  // looks again soon; nothing is taken before the whole read came
        return;
    }
    const TimerRead done = std::move(found->second);
    m_reads.erase(found);
    const WorkerRead::Outcome outcome = done.handed->GetOutcome();
    DeviceCommandChannel& channel = m_device->CommandChannel();
    if (!channel.IsConnected()) {
        // Gone meanwhile: its arrival starts the tab's timers again.
        if (done.page.gone) done.page.gone();
        return;
    }
    // Cancelled for the user's own exchange, or overtaken by it, by another connect or by a link switch: its
    // answers may be from before, and are not taken. The device is read again.
    if (outcome == WorkerRead::Outcome::Cancelled || !channel.IsCurrent(*done.handed)) {
        HandOverTimerRead(timerId);
        return;
    }
    m_takingReads.insert(timerId);
    TakeTimerRead(timerId, done, outcome == WorkerRead::Outcome::Complete);
    m_takingReads.erase(timerId);
}

void CDeviceOptionUI::HandOverTimerRead(UINT timerId)
{
    DeviceCommandChannel& channel = m_device->CommandChannel();
    if (!channel.IsConnected()) {
        // Gone while its connect was to be tried again: what waited for that connect learns it now. Its arrival
        // starts the tab's timers again.
        if (timerId == TIMER_DEVICE_CONNECT) {
            const DeviceRead connect = m_device->ReadForConnect();
            if (connect.gone) connect.gone();
        }
        return;
    }
    const bool receiver = channel.IsReceiverLink();
    TimerRead timerRead;
    bool testLink = false;
    switch (timerId) {
    case TIMER_DEVICE_CONNECT:
        testLink = receiver;
        channel.TakeNotLinkedSeen();  // the read's own link test decides
        timerRead.page = m_device->ReadForConnect();
        break;
    case TIMER_DEVICE_RESYNC: timerRead.page = m_device->ReadForResync(); break;
    case TIMER_DEVICE_BATTERY: timerRead.page = m_device->ReadForPowerStatus(); break;
    case TIMER_WIRELESS_PRESENCE:
        if (!receiver) return;  // a cable link is never re-armed
        testLink = true;
        // A request since the last check found the device away: the page may show a change it never took.
        if (channel.TakeNotLinkedSeen()) m_linked = false;
        // A device that comes back is read again, as at its connect.
        if (!m_linked) {
            timerRead.page = m_device->ReadForConnect();
            timerRead.readsConnect = true;
        }
        break;
    default: return;
    }
    CTolvarenUSBDevice* device = m_device;
    std::shared_ptr<bool> linked = timerRead.linked;
    std::function<void()> pageRead = timerRead.page.read;
    timerRead.handed = channel.PostRead([device, linked, testLink, pageRead] {
        if (testLink) {
            // The receiver is asked whether its device is there: the page's link test, which only exchanges.
            *linked = device->IsLinkOnline() != 0;
            if (!*linked) return;
        }
        if (pageRead) pageRead();
    });
    m_reads[timerId] = std::move(timerRead);
    ArmTimer(timerId, kAnswerPollMs);
}

void CDeviceOptionUI::TakeTimerRead(UINT timerId, const TimerRead& done, bool complete)
{
    switch (timerId) {
    case TIMER_DEVICE_CONNECT: TakeConnectRead(done, complete); break;
    case TIMER_DEVICE_RESYNC:
        if (complete) {
            if (done.page.apply) done.page.apply();
        } else {
            // The device asked to be read again: it is, until the whole read comes or the device goes.
            ArmTimer(TIMER_DEVICE_RESYNC, kResyncRetryMs);
        }
        break;
    case TIMER_DEVICE_BATTERY:
        if (complete && done.page.apply) done.page.apply();
        if (m_device->IsBatteryCapable()) ArmTimer(TIMER_DEVICE_BATTERY, kBatteryMs);
        break;
    case TIMER_WIRELESS_PRESENCE: TakePresenceRead(done, complete); break;
    }
}

void CDeviceOptionUI::TakeConnectRead(const TimerRead& done, bool complete)
{
    DeviceCommandChannel& channel = m_device->CommandChannel();
    if (!complete || !*done.linked) {
        // Nothing of a read that did not complete is shown or taken as the device's: the page leaves the
        // screen, and the device is read again later.
        ShowDeviceAway();
        if (channel.IsConnected()) ArmTimer(TIMER_DEVICE_CONNECT, kConnectRetryMs);
        return;
    }
    // What the apply shows may run a message loop (a box, the firmware prompt), inside which the window may
    // handle the device's removal or a link switch: a device that went meanwhile is not shown, nor are its
    // timers started. Its arrival starts them again.
    const uint32_t connect = channel.ConnectNumber();
    const bool receiver = channel.IsReceiverLink();
    if (done.page.apply) done.page.apply();
    if (!channel.IsConnected() || channel.ConnectNumber() != connect || channel.IsReceiverLink() != receiver) return;
    m_linked = true;
    if (!IsTabVisible()) ReportPresence(true);
    m_lightFramesPaused = false;
    ArmTimer(TIMER_LIGHT_FRAME, kFirstLightFrameMs);
    if (m_device->IsBatteryCapable() && channel.IsConnected()) ArmTimer(TIMER_DEVICE_BATTERY, kFirstBatteryMs);
    if (channel.IsReceiverLink()) StartPresenceTimer(kFirstPresenceMs);
}

void CDeviceOptionUI::TakePresenceRead(const TimerRead& done, bool complete)
{
    // A link test left unanswered says the device is not there.
    if (*done.linked) {
        if (done.readsConnect) {
            // The device came back: its read shows its tab and starts its timers again, or tries again later.
            TakeConnectRead(done, complete);
            return;
        }
        if (!IsTabVisible()) {
            ReportPresence(true);
            if (m_device->IsBatteryCapable()) ArmTimer(TIMER_DEVICE_BATTERY, kFirstBatteryMs);
        }
    } else {
        ShowDeviceAway();
    }
    StartPresenceTimer(kPresenceMs);
}

void CDeviceOptionUI::ShowDeviceAway()
{
    m_linked = false;
    if (!IsTabVisible()) return;
    // The main window hides the tab and shows another device, or the no-device view, if this one was shown.
    ReportPresence(false);
    if (IsTabVisible()) SetVisible(false);  // a tab outside the main window hides itself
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
