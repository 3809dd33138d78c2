// CMainWnd: music-reactive lighting. The audio-capture helper's spectrum frames become band levels for the
// keyboard and mouse pages; the user's music-light styles live in "AudioFile.json" and their colour goes
// to the helper.
#include "app/MainWnd.h"

#include "app/devicepages/DevicePages.h"
#include "app/lighting/AudioHelperWindow.h"
#include "app/lighting/AudioStyleFile.h"
#include "link/DebugOutput.h"
#include "link/device/TolvarenUSBDevice.h"
#include "panels/MusicWnd.h"

#include <algorithm>
#include <cstring>

using namespace DuiLib;

namespace {

// The page at a family's remembered position; the position follows the user's selection of that family.
CTolvarenUSBDevice* FamilyPageAt(const std::vector<CTolvarenUSBDevice*>& pages, int selected, int& remembered)
{
    // A negative selection leaves the remembered position alone, so the music stays on the page
    // last chosen in that family. The reference writes a new position straight back into the
    // caller's member.
    if (selected >= 0) remembered = selected;
    // The list can be shorter than it was when the position was stored: position 1 with a single
    // page left yields null, and callers must test for it.
    return remembered >= 0 && remembered < static_cast<int>(pages.size()) ? pages[remembered] : nullptr;
}

}  // namespace

CTolvarenUSBDevice* CMainWnd::MusicKeyboardPage()
{
    DevicePages& pages = Pages();
    return FamilyPageAt(pages.Pages(PageFamily::Keyboard), pages.CurrentSelection().keyboardPosition,
                        m_currentKeyboardPage);
}

CTolvarenUSBDevice* CMainWnd::MusicMousePage()
{
    DevicePages& pages = Pages();
    return FamilyPageAt(pages.Pages(PageFamily::Mouse), pages.CurrentSelection().mousePosition, m_currentMousePage);
}

void CMainWnd::OnSpectrumData()
{
    int32_t spectrum[SpectrumBands::kSpectrumValues];
    static_assert(sizeof(spectrum) == sizeof(m_spectrum), "the helper's buffer holds one frame");
    // The levels are worked out from this local copy, so the frame taken into the bands is the one
    // that was in the member at this moment.
    std::memcpy(spectrum, m_spectrum, sizeof(spectrum));
    m_spectrumBands.TakeFrame(spectrum);

    // The zero fill lets entries that no band has written go out as 0, since the pages are handed
    // the full array length rather than the band count.
    int output[SpectrumBands::kSpectrumValues] = {};
    for (const DeviceInterfaceInfo& row : m_interfaceSlots) {
        if (row.deviceKind == kKindKeyboard || row.deviceKind == kKindKeyboardReceiver) {
            m_spectrumBands.UpdateKeyboardLevels();
            std::copy_n(m_spectrumBands.KeyboardLevels(), SpectrumBands::kKeyboardBands, output);
            // The levels follow every frame, but a page receives them only when the count says so.
            // The count restarts even when no page was found.
            if (m_spectrumBands.KeyboardDue()) {
                if (CTolvarenUSBDevice* page = MusicKeyboardPage())
                    page->OnAudioSpectrum(output, SpectrumBands::kSpectrumValues);
                m_spectrumBands.RestartKeyboardCount();
            }
        } else if (row.deviceKind == kKindMouse || row.deviceKind == kKindMouseReceiver) {
            m_spectrumBands.UpdateMouseLevels();
            std::copy_n(m_spectrumBands.MouseLevels(), SpectrumBands::kMouseBands, output);
            if (m_spectrumBands.MouseDue()) {
                // The mouse effects take the levels from the second band on.
                if (CTolvarenUSBDevice* page = MusicMousePage())
                    page->OnAudioSpectrum(output + 1, SpectrumBands::kSpectrumValues - 1);
                m_spectrumBands.RestartMouseCount();
            }
        }
    }
}

// Unlike the spectrum, these values have no due count: each call passes them on at once, or drops
// them when there is no keyboard page.
void CMainWnd::OnKeyboardData()
{
    int values[6];
    static_assert(sizeof(values) == sizeof(m_keyboardData), "six values");
    std::memcpy(values, m_keyboardData, sizeof(values));
    if (CTolvarenUSBDevice* page = MusicKeyboardPage()) page->OnAudioData(values, 6);
}

// Parses the JSON held in memory and does not touch the file. The caller gets its own copy, which
// it can edit without changing the held styles.
AudioStyleInfo CMainWnd::ReadAudioStyleInfo()
{
    m_audioStyle = ReadAudioStyles(m_audioStyles);
    return m_audioStyle;
}

void CMainWnd::WriteAudioStyleInfo(const AudioStyleInfo& styles)
{
    m_audioStyle = styles;
    // JsonCpp refuses a string key on a value such as an array or a number, so anything but an
    // object is replaced first. An existing object keeps its other keys.
    if (!m_audioStyles.isObject()) m_audioStyles = Json::Value(Json::objectValue);
    m_audioStyles["AudioLightInfo"] = AudioStylesToJson(styles);
}

bool CMainWnd::ResetAudioStyleFile()
{
    // The held styles follow the file: when it keeps the user's (and the user is told), so do they.
    if (!audiostylefile::Reset(AudioFilePath().GetData(), DefaultAudioFilePath().GetData(), &m_audioStyles))
        return false;
    // The reset changes only the JSON, so the parsed styles must be refreshed from it.
    ReadAudioStyleInfo();
    return true;
}

void CMainWnd::SendAudioStyleColor(const AudioStyleInfo& styles)
{
    // The helper window is looked up before each send, so a handle from an earlier run of the
    // helper is not reused.
    m_audioHelper = audiohelper::Find();
    if (m_audioHelper == nullptr) return;
    audiohelper::SendColourRecord(m_audioHelper, m_hWnd, MakeAudioColourRecord(styles));
    DebugOutput(L"2222222222");
}

void CMainWnd::StopAudioRecordHelper()
{
    m_audioHelper = audiohelper::Find();
    for (WPARAM code : {2, 4, 5}) audiohelper::PostCommand(m_audioHelper, code);
}

void CMainWnd::OpenMusicWnd()
{
    if (m_hMusicWnd != nullptr) return;
    AudioStyleInfo styles = ReadAudioStyleInfo();
    // The window edits the local copy. On false nothing is sent, stored or saved, and the held
    // styles stay as they were.
    if (!RunMusicWnd(m_hWnd, GetDpi(), &styles, &m_hMusicWnd)) return;
    SendAudioStyleColor(styles);
    // This must come before the save, which writes the held JSON and knows nothing of the local
    // copy.
    WriteAudioStyleInfo(styles);
    SaveAudioDeviceSection();
}

CDuiString CMainWnd::AudioFilePath() { return GetAppDataFolder() + _T("AudioFile.json"); }

CDuiString CMainWnd::DefaultAudioFilePath() { return GetDefaultDataFolder() + _T("AudioFile.json"); }

void CMainWnd::LoadAudioStyles()
{
    // Loading must come first, because the colour sent next is parsed from this JSON. Without a
    // helper window the styles are still loaded.
    m_audioStyles = audiostylefile::Load(AudioFilePath().GetData(), DefaultAudioFilePath().GetData());
    SendAudioStyleColor(ReadAudioStyleInfo());
}

bool CMainWnd::SaveAudioDeviceSection()
{
    return audiostylefile::Save(AudioFilePath().GetData(), m_audioStyles);
}
