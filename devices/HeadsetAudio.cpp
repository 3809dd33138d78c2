// The headset page's audio operations: start-up, the property synchronisation, reading the library's state
// into the audio cache, and what the main window calls when the user works the headset panels.
#include "devices/TolvarenHS7719Device.h"

#include "devices/audio/ConfLibBinding.h"
#include "link/DebugOutput.h"

#include <algorithm>
#include <cwctype>

namespace {

// Row n - 1 holds built-in preset n, and column b holds band b, counted from zero. Preset 6 is
// therefore row 5, which starts 7, 14, -13. The rows must stay in preset order, because
// BuiltInEqBands finds them by position alone.
constexpr int kBuiltInEqBands[kLastBuiltInEq][kEqBandCount] = {
    {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},       {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
    {10, 4, 0, -3, -4, -3, -2, -1, 0, 0},     {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},           {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
    {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},      {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
    {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},      {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
    {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},      {2, 1, -2, -4, -8, 4, 12, 16, 18, 15},
};
constexpr int kMagicPresetCount = 4;
constexpr int32_t kLeftRightChannels = -1;
constexpr int32_t kMonitorChannel = 0;
// The panel sliders and the cache use whole numbers where the library uses fractions: level 75 is
// written as 0.75.
constexpr float kLevelScale = 100.0f;

// Bands count from zero in the vectors and on the panel, but from one in the property names: band
// 0 is EQ_Slider1 and band 9 is EQ_Slider10.
std::wstring BandProperty(int band) { return L"EQ_Slider" + std::to_wstring(band + 1); }

// One property of the start-up synchronisation: read it, and write its default when the read fails.
struct SyncedProperty {
    // Chooses the endpoint: the playback device when true, the microphone when false.
    bool playback;
    // Only the pointer is held, so the text behind it must outlive the list the property stands
    // in.
    const wchar_t* name;
    // Chooses the value's type: true reads and writes a float, false a 32-bit integer.
    bool fraction;
    AudioParameter readParameter;
    AudioParameter writeParameter;
};

// Builds the list in the order SyncAudioProperties works through it: the first four properties,
// then the ten equaliser bands, then the rest. Each entry carries separate read and write
// parameters because they can differ, as they do for Enable_ENC_LFX.
std::vector<SyncedProperty> SyncedProperties()
{
    const AudioParameter none = AudioParameter::None();
    const AudioParameter both = AudioParameter::Channel(kLeftRightChannels);
    const AudioParameter monitor = AudioParameter::Channel(kMonitorChannel);
    const AudioParameter surround = AudioParameter::Record({4, -1, 0});
    std::vector<SyncedProperty> list = {
        {true, L"VirtualSurroundEffectControl", false, surround, surround},
        {false, L"Enable_ENC_LFX", false, AudioParameter::ClearedBlock(), none},
        {false, L"VolumeControl", true, both, both},
        {true, L"Enable_EQ_GFX", false, none, none},
    };
    // The list keeps bare pointers into these strings. They are static, built once on the first
    // call, so that the pointers stay valid after the function returns; a local vector would leave
    // them dangling.
    static const std::vector<std::wstring> bands = [] {
        std::vector<std::wstring> names;
        for (int band = 0; band < kEqBandCount; ++band) names.push_back(BandProperty(band));
        return names;
    }();
    for (const std::wstring& band : bands) list.push_back({true, band.c_str(), false, none, none});
    const std::vector<SyncedProperty> rest = {
        {true, L"Enable_RFX_GFX", false, none, none},        {true, L"RFX_ENVIRONMENT", false, none, none},
        {true, L"RFX_ROOMSIZE", false, none, none},          {false, L"MuteControl", false, none, none},
        {false, L"VolumeScalarControl", true, both, both},   {false, L"AAVolumeControl", true, monitor, monitor},
        {false, L"AAMuteControl", false, none, none},        {false, L"AAVolumeScalarControl", true, monitor, monitor},
        {false, L"Enable_MAGICVOICE", false, none, none},    {false, L"MagicVoice_Selection", false, none, none},
    };
    list.insert(list.end(), rest.begin(), rest.end());
    return list;
}

// Compares character by character after lowering the case, so "Game" and "GAME" are the same name.
// Lengths are compared first, which also keeps std::equal from reading past the end of b.
bool SameNameIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

// The cast drops the decimals instead of rounding: 0.506 becomes 50.6 and then 50.
int Truncated(float fraction) { return static_cast<int>(fraction * kLevelScale); }

}  // namespace

// Returns preset n, counted from kFirstBuiltInEq. A number outside the built-in range gives ten
// zeros, so the table is never read out of bounds.
std::vector<int> CTolvarenHS7719Device::BuiltInEqBands(int n)
{
    if (n < kFirstBuiltInEq || n > kLastBuiltInEq) return std::vector<int>(kEqBandCount, 0);
    const int* row = kBuiltInEqBands[n - 1];
    return std::vector<int>(row, row + kEqBandCount);
}

// Only a return of exactly 1 from the loader counts as a loaded library; StartAudio then decides
// from m_audioLibrary how far the start-up goes.
void CTolvarenHS7719Device::InitAudio()
{
    m_audioLibrary = LoadConfLib() == 1;
    StartAudio();
}

// Does the same as InitAudio, but with the library loaded by way of the given program folder.
void CTolvarenHS7719Device::InitAudioFrom(const std::wstring& programFolder)
{
    m_audioLibrary = LoadConfLibFrom(programFolder) == 1;
    StartAudio();
}

// The order matters: the library is initialised and its device list created before devices are
// counted, and the endpoints are selected before any property is read or written. The
// synchronisation comes before ShowAudioSettings, so that the cache is filled from the defaults
// just written. With no device the cache stays as it was.
void CTolvarenHS7719Device::StartAudio()
{
    if (!m_audioLibrary) {
        // Without the library the audio panels could change nothing: they stay off.
        if (m_voicePanel != nullptr) m_voicePanel->SetEnabled(false);
        if (m_magicPanel != nullptr) m_magicPanel->SetEnabled(false);
        return;
    }
    // A failed initialisation is reported but does not end the start-up; the device count below
    // decides whether it goes on.
    if (ConfLibInit() != 0) ShowLibraryMessage(L"ConfLibInit called failed!");
    CreateDeviceList();
    int count = 0;
    GetDeviceCount(0, &count);
    if (count == 0) return;
    SelectAudioEndpoints();
    SyncAudioProperties();
    ShowAudioSettings();
}

// Goes through the list once and writes zero, as a float or an integer, where the library reports
// that it holds no value. Each property is handled by itself, so one that fails does not stop
// those after it.
void CTolvarenHS7719Device::SyncAudioProperties()
{
    using Found = AudioPropertyBuffers::Found;
    for (const SyncedProperty& property : SyncedProperties()) {
        const AudioEndpointInfo& endpoint = property.playback ? PlaybackEndpoint : MicrophoneEndpoint;
        // Without its endpoint a property belongs to no device of ours.
        if (!endpoint.IsFound()) continue;
        // Only a property the library holds no value of gets the default: a read that failed says nothing
        // about the device's value, which stays as it is.
        if (property.fraction) {
            float value = 0;
            if (m_buffers.FindFraction(endpoint, property.name, &value, property.readParameter) == Found::NotSet)
                m_buffers.WriteFloat(endpoint, property.name, 0.0f, property.writeParameter);
        } else {
            int32_t value = 0;
            if (m_buffers.FindInt(endpoint, property.name, &value, property.readParameter) == Found::NotSet)
                m_buffers.WriteInt(endpoint, property.name, 0, property.writeParameter);
        }
    }
}

// Fills m_audio and the two mute flags from the library; no panel is touched and nothing is saved
// here. Each field changes only when its own read succeeds, so a failed read leaves the value that
// was there.
void CTolvarenHS7719Device::ShowAudioSettings()
{
    const AudioEndpointInfo& mic = MicrophoneEndpoint;
    int32_t value = 0;
    float level = 0;
    if (m_buffers.ReadInt(mic, L"MuteControl", &value)) {
        // The library holds "muted" while the cache holds "switched on", so the value is turned
        // round: 0 gives micInSelect 1, and anything else gives 0.
        m_micMuted = value;
        m_audio.micInSelect = m_micMuted == 0 ? 1 : 0;
    }
    if (m_buffers.ReadFraction(mic, L"VolumeScalarControl", &level, AudioParameter::Channel(kLeftRightChannels)))
        m_audio.micInValue = Truncated(level);
    // The monitoring values are read only when the microphone answers the GetAAMaxVol probe;
    // otherwise their cached values stay.
    if (m_buffers.Probe(mic, L"GetAAMaxVol")) {
        if (m_buffers.ReadInt(mic, L"AAMuteControl", &value)) {
            m_monitorMuted = value;
            m_audio.micMonitorSelect = m_monitorMuted == 0 ? 1 : 0;
        }
        if (m_buffers.ReadFraction(mic, L"AAVolumeScalarControl", &level, AudioParameter::Channel(kMonitorChannel)))
            m_audio.micMonitorValue = Truncated(level);
    }
    // Only a microphone with the voice changer can tell whether it is on.
    if ((mic.featureMask & kMagicVoiceFeature) != 0 && m_buffers.ReadInt(mic, L"Enable_MAGICVOICE", &value))
        m_audio.magicEnable = value;
    // The library counts the voice presets from 0, the cache and the panel from 1: a stored 2
    // becomes magicType 3. A value outside 0 to 3 is ignored and the cached preset stays.
    if (m_buffers.ReadInt(mic, L"MagicVoice_Selection", &value) && value >= 0 && value < kMagicPresetCount)
        m_audio.magicType = value + 1;
}

// The profile gets its copy of m_audio first, so that what is saved contains the latest change.
// Callers therefore update m_audio before they call this.
void CTolvarenHS7719Device::SaveAudioCache()
{
    m_profile.SetSystemSetStages(m_audio);
    SaveProfile();
}

// Hands the result of a write back unchanged, so a caller can wrap the write and test it in one
// expression; a failure also goes through TellIfNotWritten.
bool CTolvarenHS7719Device::Taken(bool written) const
{
    if (!written) TellIfNotWritten(0);
    return written;
}

// Switches the equaliser on and writes the ten bands one by one, stopping at the first refusal. If
// band 3 is refused, bandsTaken is 3 and bands 0 to 2 are put back. The cached bands and the
// sliders change only after all ten were taken, and the caller learns from the result whether to
// keep its preset.
bool CTolvarenHS7719Device::ApplyBands(const std::vector<int>& bands)
{
    // Starts from zeros, so a set with fewer than ten bands is filled up with 0; extra bands are
    // ignored and each given value is limited to the allowed range.
    std::vector<int> bounded(kEqBandCount, 0);
    for (int band = 0; band < kEqBandCount && band < static_cast<int>(bands.size()); ++band)
        bounded[band] = std::clamp(bands[band], kMinEqBandValue, kMaxEqBandValue);
    // The switch is read before it is overwritten, because a failure further down needs the old
    // value. If this read fails, the switch is not put back, as nothing is known to put back.
    int32_t enabledBefore = 0;
    const bool enabledKnown = m_buffers.ReadInt(PlaybackEndpoint, L"Enable_EQ_GFX", &enabledBefore);
    const bool enabled = m_buffers.WriteInt(PlaybackEndpoint, L"Enable_EQ_GFX", 1);
    int bandsTaken = 0;
    // When the switch itself is refused, the loop does not run and no band is written.
    bool written = enabled;
    while (written && bandsTaken < kEqBandCount) {
        written = m_buffers.WriteInt(PlaybackEndpoint, BandProperty(bandsTaken).c_str(), bounded[bandsTaken]);
        if (written) ++bandsTaken;
    }
    if (!Taken(written)) {
        // A preset refused part-way leaves the library as the panel shows it.
        PutBandsBack(bounded, bandsTaken);
        if (enabled && enabledKnown && enabledBefore != 1)
            m_buffers.WriteInt(PlaybackEndpoint, L"Enable_EQ_GFX", enabledBefore);
        return false;
    }
    // The limited values are kept, not the requested ones, so the cache and the sliders match what
    // was written.
    m_bandValues = bounded;
    for (int band = 0; band < kEqBandCount; ++band)
        if (m_voicePanel != nullptr) m_voicePanel->SetEqBand(band, bounded[band]);
    return true;
}

// Undoes the first count bands of a failed preset. The sliders still show the old values, because
// ApplyBands moves them only on success, so they serve as the source. If a band cannot be
// restored, its slider moves to the new value instead, which is the last one the library took.
void CTolvarenHS7719Device::PutBandsBack(const std::vector<int>& written, int count)
{
    if (m_voicePanel == nullptr) return;
    for (int band = 0; band < count; ++band) {
        const int shown = m_voicePanel->GetEqBand(band);
        if (!m_buffers.WriteInt(PlaybackEndpoint, BandProperty(band).c_str(), shown))
            m_voicePanel->SetEqBand(band, written[band]);
    }
}

// Asks the library first; if the read fails, the last band set kept in m_bandValues answers, and 0
// where that set has no such band.
int CTolvarenHS7719Device::BandHeld(int band)
{
    int32_t held = 0;
    if (m_buffers.ReadInt(PlaybackEndpoint, BandProperty(band).c_str(), &held)) return held;
    return band < static_cast<int>(m_bandValues.size()) ? m_bandValues[band] : 0;
}

// Applies built-in preset n or, for kCustomEqType, the custom preset selected in the list. In both
// cases a refusal returns the panel to the preset in force before; other numbers do nothing.
void CTolvarenHS7719Device::SelectEqPreset(int n)
{
    if (m_voicePanel == nullptr || n < kFirstBuiltInEq || n > kCustomEqType) return;
    if (n == kCustomEqType) {
        const int previous = m_audio.eqType;
        // The type is set before the preset is applied, because ApplySelectedCustomEq saves
        // m_audio on success and the saved profile must already say "custom". The previous type is
        // kept for the way back.
        m_audio.eqType = kCustomEqType;
        m_voicePanel->SelectEqPreset(kCustomEqType);
        m_voicePanel->EnableCustomEq(true);
        // The result is false only when the library refused the bands. With no custom preset
        // selected nothing is written, and the panel stays on custom with its sliders unchanged.
        if (!ApplySelectedCustomEq()) {
            // The panel shows the preset the headset still has.
            m_audio.eqType = previous;
            m_voicePanel->SelectEqPreset(previous);
            m_voicePanel->EnableCustomEq(previous == kCustomEqType);
            return;
        }
        SaveProfile();
        return;
    }
    if (!ApplyBands(BuiltInEqBands(n))) {
        // The panel shows the preset the headset still has.
        m_voicePanel->SelectEqPreset(m_audio.eqType);
        return;
    }
    m_audio.eqType = n;
    m_voicePanel->SelectEqPreset(n);
    m_voicePanel->EnableCustomEq(false);
    m_profile.SetSystemSetStages(m_audio);
    // ApplyBands has just put the limited values into m_bandValues, so these are what the profile
    // stores for preset n.
    m_profile.SetEqBandValues(n, m_bandValues);
    SaveProfile();
}

// Sends the one slider n, counted from zero, to the library. m_bandValues and the profile are left
// alone until SaveCustomEqPreset reads the sliders.
void CTolvarenHS7719Device::SetEqBand(int n)
{
    if (m_voicePanel == nullptr || n < 0 || n >= kEqBandCount) return;
    const int value = m_voicePanel->GetEqBand(n);
    // The band changes the headset only; a custom preset keeps it once saved.
    if (!Taken(m_buffers.WriteInt(PlaybackEndpoint, BandProperty(n).c_str(), value))) {
        // The slider, and the preset the panel shows, stay with what the library holds.
        m_voicePanel->SetEqBand(n, BandHeld(n));
        return;
    }
    // Moving a band makes a built-in preset a custom one that has no name yet: the panel goes over
    // to custom and no stored preset is selected.
    if (m_audio.eqType != kCustomEqType) {
        m_audio.eqType = kCustomEqType;
        m_voicePanel->SelectEqPreset(kCustomEqType);
        m_voicePanel->SelectCustomEq(-1);
        m_voicePanel->EnableCustomEq(true);
    }
}

// The result can be dropped, because on a refusal the list selection has already been put back.
void CTolvarenHS7719Device::ApplyCustomEqPreset() { ApplySelectedCustomEq(); }

// Applies the custom preset selected in the list and remembers it as the current one. True also
// covers having nothing to apply: no panel, no selection, or an index beyond the known names. On a
// refusal the list returns to the preset last applied.
bool CTolvarenHS7719Device::ApplySelectedCustomEq()
{
    if (m_voicePanel == nullptr) return true;
    const int k = m_voicePanel->GetSelectedCustomEq();
    if (k < 0 || k >= static_cast<int>(m_customEqNames.size())) return true;
    if (!ApplyBands(m_profile.GetCustomEqBandValues(k))) {
        m_voicePanel->SelectCustomEq(m_audio.customEqSelectIndex);
        return false;
    }
    m_audio.customEqSelectIndex = k;
    SaveAudioCache();
    return true;
}

// Returns 1 when the sliders were saved, 0 when the typed name is already in use, and -1 when
// there is no panel, nothing selected to overwrite, or no room for another preset.
int CTolvarenHS7719Device::SaveCustomEqPreset()
{
    if (m_voicePanel == nullptr) return -1;
    const std::wstring name = m_voicePanel->GetCustomEqName();
    auto sliderValues = [this] {
        std::vector<int> values;
        for (int band = 0; band < kEqBandCount; ++band) values.push_back(m_voicePanel->GetEqBand(band));
        return values;
    };
    // An empty name means overwriting the selected preset. Selecting a preset empties the name
    // edit, so picking one, moving sliders and saving ends up here.
    if (name.empty()) {
        const int k = m_voicePanel->GetSelectedCustomEq();
        if (k < 0 || k >= static_cast<int>(m_customEqNames.size())) return -1;
        m_bandValues = sliderValues();
        m_audio.customEqSelectIndex = k;
        m_profile.SetCustomEqBandValues(k, m_bandValues);
        SaveAudioCache();
        return 1;
    }
    const int count = m_voicePanel->GetCustomEqCount();
    if (count >= kMaxCustomEqPresets) return -1;
    for (int i = 0; i < count; ++i)
        if (SameNameIgnoringCase(m_voicePanel->GetCustomEqText(i), name)) return 0;
    // The list on the panel and m_customEqNames grow together at the end, so one index means the
    // same preset in both, and also in the profile's band sets.
    m_voicePanel->AddCustomEqName(name);
    m_customEqNames.push_back(name);
    m_bandValues = sliderValues();
    // The new preset is the last one: after a fourth name is added, its index is 3.
    m_audio.customEqSelectIndex = static_cast<int>(m_customEqNames.size()) - 1;
    m_voicePanel->SelectCustomEq(m_audio.customEqSelectIndex);
    m_profile.SetCustomEqBandValues(m_audio.customEqSelectIndex, m_bandValues);
    m_profile.SetCustomEqNames(m_customEqNames);
    SaveAudioCache();
    return 1;
}

// Removes the selected preset from the list, the names and the band sets, which share one index.
// With four presets and k = 1, set 2 is copied to place 1 and set 3 to place 2. The first
// remaining preset is then selected, or the first built-in one when none is left.
void CTolvarenHS7719Device::DeleteCustomEqPreset()
{
    if (m_voicePanel == nullptr) return;
    const int k = m_voicePanel->GetSelectedCustomEq();
    // Counted before the name is erased, because the loop that moves the sets needs the old
    // number.
    const int count = static_cast<int>(m_customEqNames.size());
    if (k < 0 || k >= count) return;
    m_voicePanel->RemoveCustomEq(k);
    // Band set i stays with name i: the sets after k move down one place.
    for (int i = k; i + 1 < count; ++i) m_profile.SetCustomEqBandValues(i, m_profile.GetCustomEqBandValues(i + 1));
    m_customEqNames.erase(m_customEqNames.begin() + k);

    if (!m_customEqNames.empty()) {
        m_audio.customEqSelectIndex = 0;
        m_voicePanel->SelectCustomEq(0);
        m_bandValues = m_profile.GetCustomEqBandValues(0);
    } else {
        // With no custom preset left, -1 marks the empty selection and the custom controls are
        // switched off.
        m_voicePanel->SelectEqPreset(kFirstBuiltInEq);
        m_audio.eqType = kFirstBuiltInEq;
        m_audio.customEqSelectIndex = -1;
        m_bandValues = m_profile.GetEqBandValues(kFirstBuiltInEq);
        m_voicePanel->EnableCustomEq(false);
    }
    for (int band = 0; band < static_cast<int>(m_bandValues.size()); ++band)
        m_voicePanel->SetEqBand(band, m_bandValues[band]);
    m_profile.SetCustomEqNames(m_customEqNames);
    SaveAudioCache();
}

// Converts a slider level to the library's fraction, 40 to 0.4 for example, and writes it to the
// microphone endpoint for the given channel.
bool CTolvarenHS7719Device::WriteLevel(const wchar_t* property, int32_t channel, int level)
{
    return m_buffers.WriteFloat(MicrophoneEndpoint, property, static_cast<float>(level) / kLevelScale,
                                AudioParameter::Channel(channel));
}

void CTolvarenHS7719Device::SetMicInLevel()
{
    if (m_voicePanel == nullptr) return;
    const int level = m_voicePanel->GetMicInLevel();
    // A missing slider reads as -1, which must not be written as a level.
    if (level < 0) return;
    if (!Taken(WriteLevel(L"VolumeScalarControl", kLeftRightChannels, level))) {
        // The panel shows what the library holds: a level it did not take goes back.
        m_voicePanel->SetMicInLevel(m_audio.micInValue);
        return;
    }
    // The cache changes only after the library took the level, so it can serve as the value to go
    // back to next time.
    m_audio.micInValue = level;
    SaveAudioCache();
}

// Works like SetMicInLevel, but for the monitoring level and its own channel.
void CTolvarenHS7719Device::SetMicMonitorLevel()
{
    if (m_voicePanel == nullptr) return;
    const int level = m_voicePanel->GetMicMonitorLevel();
    if (level < 0) return;
    if (!Taken(WriteLevel(L"AAVolumeScalarControl", kMonitorChannel, level))) {
        m_voicePanel->SetMicMonitorLevel(m_audio.micMonitorValue);
        return;
    }
    m_audio.micMonitorValue = level;
    SaveAudioCache();
}

void CTolvarenHS7719Device::ToggleMicIn()
{
    if (m_voicePanel == nullptr) return;
    // ToggleMute changes m_micMuted only when the write succeeded, so the flag is right for the
    // panel either way.
    const bool taken = Taken(ToggleMute(L"MuteControl", m_micMuted));
    // The panel shows what the library holds: a switch it did not take goes back.
    m_voicePanel->SetMicInSelected(m_micMuted == 0);
    if (!taken) return;
    m_audio.micInSelect = m_micMuted == 0 ? 1 : 0;
    SaveAudioCache();
}

void CTolvarenHS7719Device::ToggleMicMonitor()
{
    if (m_voicePanel == nullptr) return;
    const bool taken = Taken(ToggleMute(L"AAMuteControl", m_monitorMuted));
    m_voicePanel->SetMicMonitorSelected(m_monitorMuted == 0);
    if (!taken) return;
    m_audio.micMonitorSelect = m_monitorMuted == 0 ? 1 : 0;
    SaveAudioCache();
}

// Flips the flag given by reference, but only once the library took the new value. Anything other
// than 0 counts as muted and becomes 0.
bool CTolvarenHS7719Device::ToggleMute(const wchar_t* property, int& muted)
{
    const int toggled = muted == 0 ? 1 : 0;
    if (!m_buffers.WriteInt(MicrophoneEndpoint, property, toggled)) return false;
    muted = toggled;
    return true;
}

void CTolvarenHS7719Device::SetMagicVoiceEnabled()
{
    if (m_magicPanel == nullptr) return;
    // The option on the panel already has its new state here, so it is read rather than flipped.
    const bool on = m_magicPanel->IsMagicEnabled();
    if (!Taken(m_buffers.WriteInt(MicrophoneEndpoint, L"Enable_MAGICVOICE", on ? 1 : 0))) {
        // The switch and its presets show what the library holds.
        m_magicPanel->SetMagicEnabled(m_audio.magicEnable != 0);
        return;
    }
    m_magicPanel->EnableOptions(on);
    // The echo belongs to the voice changer's sound; the changer itself is on either way.
    if (on && !m_buffers.WriteInt(MicrophoneEndpoint, L"Enable_MICECHO", 0))
        DebugOutput(L"the microphone echo was not switched off\n");
    m_audio.magicEnable = on ? 1 : 0;
    SaveAudioCache();
}

// Takes preset 1 to 4 and writes it as 0 to 3. The panel is set from magicType in both cases: to n
// after a success, back to the earlier preset after a refusal.
void CTolvarenHS7719Device::SelectMagicVoice(int n)
{
    if (m_magicPanel == nullptr || n < 1 || n > kMagicPresetCount) return;
    const bool taken = Taken(m_buffers.WriteInt(MicrophoneEndpoint, L"MagicVoice_Selection", n - 1));
    if (taken) m_audio.magicType = n;
    m_magicPanel->SelectMagicVoice(m_audio.magicType);
    if (taken) SaveAudioCache();
}
