/*
 * Start, on the UI thread, turns the source page's setting into a SyncSetting, publishes it and
 * brings the connected pages into the sync. Run, on the worker, reads that setting anew in each
 * active pass, lets the effects compute a colour and hands it to PushSyncColor. The two threads
 * share the setting as one packed atomic word, so the worker cannot see half of a change. Each
 * page's sync flag decides whether it receives colours.
 */
#include "app/lighting/LightSync.h"

#include "app/PagePanels.h"
#include "app/lighting/PageLightSetting.h"
#include "link/DebugOutput.h"
#include "link/device/LedValue.h"


namespace {

constexpr DWORD kPassWaitMs = 1;
constexpr DWORD kIdleWaitMs = 1000;

}  // namespace

LightSync::LightSync(SyncPageLists pages) : m_pages(pages) {}

// The first field goes into the lowest byte: mode 3 with brightness 2 gives 0x0203 when the rest
// are 0. Unpack must list the fields in the same order.
uint64_t LightSync::Pack(const SyncSetting& setting)
{
    const uint8_t fields[8] = {setting.mode,       setting.brightness, setting.speed, setting.direction,
                               setting.multiColor, setting.red,        setting.green, setting.blue};
    uint64_t packed = 0;
    for (int i = 0; i < 8; ++i) packed |= static_cast<uint64_t>(fields[i]) << (8 * i);
    return packed;
}

SyncSetting LightSync::Unpack(uint64_t packed)
{
    SyncSetting setting;
    uint8_t* const order[8] = {&setting.mode,       &setting.brightness, &setting.speed, &setting.direction,
                               &setting.multiColor, &setting.red,        &setting.green, &setting.blue};
    for (int i = 0; i < 8; ++i) *order[i] = static_cast<uint8_t>(packed >> (8 * i));
    return setting;
}

template <typename Visit>
void LightSync::ForEachPage(std::initializer_list<const std::vector<CTolvarenUSBDevice*>*> lists, Visit visit) const
{
    for (const std::vector<CTolvarenUSBDevice*>* list : lists) {
        if (list == nullptr) continue;
        for (CTolvarenUSBDevice* page : *list)
            if (page != nullptr && !visit(*page)) return;
    }
}

bool LightSync::Start(CTolvarenUSBDevice& source, int screenWidth, int screenHeight)
{
    LightInfo info = source.CurrentLightInfo();
    SyncSetting setting = Setting();
    SyncFamily family;
    if (SyncFamilyOfKind(source.GetDeviceKind(), family)) {
        const int mode = SyncModeOf(family, info.mode);
        if (mode < 0) return false;
        setting.mode = static_cast<uint8_t>(mode);
    }
    setting.brightness = info.brightness;
    setting.speed = info.speed;
    setting.multiColor = info.multiColor;
    setting.red = info.red;
    setting.green = info.green;
    setting.blue = info.blue;
    setting.direction = info.direction;
    m_setting.store(Pack(setting));

    const struct {
        const std::vector<CTolvarenUSBDevice*>* pages;
        SyncFamily family;
    } lists[] = {{m_pages.keyboards, SyncFamily::Keyboard},
                 {m_pages.mice, SyncFamily::Mouse},
                 {m_pages.pads, SyncFamily::MousePad},
                 {m_pages.headsets, SyncFamily::Headset}};
    for (const auto& list : lists) {
        if (list.pages == nullptr) continue;
        info.mode = LightModeOf(list.family, setting.mode);
        for (CTolvarenUSBDevice* page : *list.pages) {
            if (page == nullptr || !page->CommandChannel().IsConnected()) continue;
            page->CommandChannel().SetSyncLighting(true);
            if (CLightControlUI* panel = LightPanelOf(*page)) panel->SetLightInfo(info);
            // The user started the sync: a device that did not take the setting tells.
            page->TellIfNotWritten(ApplyLightSetting(*page, info, screenWidth, screenHeight));
        }
    }
    return true;
}

bool LightSync::IsActive() const
{
    bool active = false;
    ForEachPage({m_pages.mice, m_pages.keyboards, m_pages.pads, m_pages.headsets}, [&](CTolvarenUSBDevice& page) {
        DeviceCommandChannel& channel = page.CommandChannel();
        active = channel.IsConnected() && channel.IsSyncLighting();
        return !active;
    });
    return active;
}

void LightSync::PushSyncColor(const SyncColour& colour)
{
    const uint32_t value = MakeLedValue(colour.red, colour.green, colour.blue, colour.brightness);
    ForEachPage({m_pages.mice, m_pages.pads, m_pages.headsets, m_pages.keyboards}, [&](CTolvarenUSBDevice& page) {
        if (page.CommandChannel().IsSyncLighting())
            for (int led = 0; led < page.GetLedCount(); ++led) page.SetLedValue(led, value);
        return true;
    });
    m_steps.fetch_add(1);
}

void LightSync::Run(HANDLE stopEvent)
{
    m_effects.ResetTicks(m_clock());
    for (;;) {
        if (::WaitForSingleObject(stopEvent, kPassWaitMs) != WAIT_TIMEOUT) break;
        if (!IsActive()) {
            // Idle: one look a second, and a stop still ends the wait at once.
            if (::WaitForSingleObject(stopEvent, kIdleWaitMs) != WAIT_TIMEOUT) break;
            continue;
        }
        const SyncSetting setting = Setting();
        const DWORD now = m_clock();
        SyncColour colour{};
        if (m_effects.CountTick(setting, now) && m_effects.Step(setting, now, colour)) PushSyncColor(colour);
    }
    DebugOutput(L"同步灯光线程设定退出");
}
