/*
 * Binds the audio configuration library at run time and picks the endpoints that the audio
 * settings work on. LoadConfLib fills a table of entry points, and the wrapper functions forward
 * through it or return -1 where an entry is null. SelectAudioEndpoints then walks the library's
 * device lists, stores the chosen records in the two global endpoints and reads their feature
 * masks. Loading has to come first; selection does not call ConfLibInit or CreateDeviceList
 * itself.
 */
#include "devices/audio/ConfLibBinding.h"

#include "duilib/Core/ModalCall.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

AudioEndpointInfo PlaybackEndpoint{};
AudioEndpointInfo MicrophoneEndpoint{};

namespace {

using InitEntry = int(__cdecl*)();
using CreateListEntry = int(__cdecl*)();
using CountEntry = int(__cdecl*)(int, int*);
using RecordEntry = int(__cdecl*)(int, int, AudioDeviceRecord*);
using PropertyEntry = int(__cdecl*)(AudioDeviceRecord, const wchar_t*, void**, void**, int);

struct EntryPoints {
    InitEntry init = nullptr;
    RecordEntry deviceById = nullptr;
    PropertyEntry propertyControl = nullptr;
    CountEntry deviceCount = nullptr;
    CreateListEntry createList = nullptr;
};
EntryPoints g_entries;

constexpr int kAbsent = -1;
constexpr int32_t kPlaybackTypes[] = {1, 12, 7, 4};
constexpr int32_t kMicrophoneType = 2;
constexpr int32_t kActiveState = 1;
constexpr size_t kFeatureFieldCount = 7;
constexpr size_t kFeatureBufferSize = 2048;
constexpr size_t kClearedFeatureBytes = 1024;

void SystemMessageBox(const wchar_t* text)
{
    const DuiLib::CModalCall call(nullptr);
    ::MessageBoxW(nullptr, text, L"", MB_OK);
}
LibraryMessageShower g_shower = SystemMessageBox;

template <typename Entry>
Entry Resolve(HMODULE library, const char* name)
{
    // GetProcAddress gives null for a name the library does not export, and the wrappers test for
    // exactly that.
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
}

std::wstring ProgramFolder()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::wstring();
        // On truncation GetModuleFileNameW returns the full buffer size, so only a smaller length
        // means the path is complete. Otherwise the buffer doubles, from 260 to 520 characters and
        // so on, and the call is repeated.
        if (length < path.size()) break;
        path.resize(path.size() * 2);
    }
    std::wstring folder = path.data();
    const size_t slash = folder.find_last_of(L'\\');
    // Keeps the final backslash, because ConfLibPath appends directly to it: "C:\Apps\Tool.exe"
    // gives "C:\Apps\".
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

}  // namespace

std::wstring ConfLibPath(const std::wstring& programFolder, bool vistaOrLater, bool build64Bit)
{
    return programFolder + (build64Bit ? L"SDK/x64/" : L"SDK/x86/") + (vistaOrLater ? L"vista" : L"xp") +
           L"/osConfLib.dll";
}

int IsVistaOrLater()
{
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    if (!::GetVersionExW(&version)) return 0;
    // Version 5.1 (Windows XP) and 5.2 give 0, 6.0 (Vista) and above give 1.
    return version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion > 2) ? 1 : 0;
}

int IsBuild64Bit() { return sizeof(void*) == 8 ? 1 : 0; }

int LoadConfLib() { return LoadConfLibFrom(ProgramFolder()); }

int LoadConfLibFrom(const std::wstring& programFolder)
{
    const std::wstring path = ConfLibPath(programFolder, IsVistaOrLater() != 0, IsBuild64Bit() != 0);
    // With this flag Windows looks for the library's own dependencies starting in the library's
    // folder instead of the program's.
    HMODULE library = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == nullptr) {
        // Also drops the entries of an earlier successful load, so every wrapper answers -1 after
        // a failed one.
        g_entries = EntryPoints{};
        return 0;
    }
    // Never unloaded: the endpoints' records stay meaningful for the rest of the run.
    g_entries.init = Resolve<InitEntry>(library, "ConfLibInit");
    g_entries.deviceById = Resolve<RecordEntry>(library, "GetDeviceById");
    g_entries.propertyControl = Resolve<PropertyEntry>(library, "PropertyControl");
    g_entries.deviceCount = Resolve<CountEntry>(library, "GetDeviceCount");
    g_entries.createList = Resolve<CreateListEntry>(library, "CreateDeviceList");
    return 1;
}

// Looks at the property entry alone; a library that lacks one of the other names still counts as
// loaded, and that entry's wrapper returns -1.
bool IsConfLibLoaded() { return g_entries.propertyControl != nullptr; }

int ConfLibInit() { return g_entries.init != nullptr ? g_entries.init() : kAbsent; }

int CreateDeviceList() { return g_entries.createList != nullptr ? g_entries.createList() : kAbsent; }

int GetDeviceCount(int list, int* count)
{
    return g_entries.deviceCount != nullptr ? g_entries.deviceCount(list, count) : kAbsent;
}

int GetDeviceById(int list, int index, AudioDeviceRecord* record)
{
    return g_entries.deviceById != nullptr ? g_entries.deviceById(list, index, record) : kAbsent;
}

int PropertyControl(const AudioDeviceRecord& device, const wchar_t* name, void** value, void** parameter, int mode)
{
    return g_entries.propertyControl != nullptr ? g_entries.propertyControl(device, name, value, parameter, mode)
                                                : kAbsent;
}

void SelectAudioEndpoints()
{
    // Stays 0 when the library is absent, so the loops below are skipped and the endpoint keeps
    // its record.
    int count = 0;
    GetDeviceCount(0, &count);
    bool taken = false;
    // The type is the outer loop, so its rank beats the list position: an active device of type 1
    // at index 3 wins over one of type 12 at index 0.
    for (int32_t type : kPlaybackTypes) {
        for (int i = 0; i < count && !taken; ++i) {
            // Zeroed for each device, so a call that fails without writing leaves type 0, which
            // matches none of the wanted types.
            AudioDeviceRecord record{};
            GetDeviceById(0, i, &record);
            if (record.words[1] == type && record.words[3] == kActiveState) {
                PlaybackEndpoint.record = record;
                taken = true;
            }
        }
        if (taken) break;
    }
    // Without this reset, a failed second call would leave the playback count in place for the
    // microphone list.
    count = 0;
    GetDeviceCount(1, &count);
    for (int i = 0; i < count; ++i) {
        AudioDeviceRecord record{};
        GetDeviceById(1, i, &record);
        if (record.words[1] == kMicrophoneType) {
            MicrophoneEndpoint.record = record;
            break;
        }
    }
    // Runs after both choices, since the probe needs the endpoint's record; an endpoint without a
    // valid type code is skipped.
    ReadSupportFeature(MicrophoneEndpoint);
    ReadSupportFeature(PlaybackEndpoint);
}

void ReadSupportFeature(AudioEndpointInfo& endpoint)
{
    if (!endpoint.IsFound()) return;
    std::vector<uint8_t> buffer(kFeatureBufferSize, 0);
    std::memset(buffer.data(), 0, kClearedFeatureBytes);
    void* value = buffer.data();
    if (PropertyControl(endpoint.record, L"GetSupportFeature", &value, nullptr, 0) != 0) return;
    // The reply is text the library wrote: it ends inside the buffer whatever the library did.
    auto* text = reinterpret_cast<wchar_t*>(buffer.data());
    text[kFeatureBufferSize / sizeof(wchar_t) - 1] = L'\0';
    const std::vector<std::wstring> fields = SplitWideString(text, L',');
    // Empty fields are dropped by the split and do not count: "5,,1,1,1,1,1" yields six parts and
    // is refused with the message.
    if (fields.size() < kFeatureFieldCount) {
        ShowLibraryMessage(L"UpdateAPOAvailable failed!");
        return;
    }
    // Read as decimal: "131072" becomes 0x20000, the bit of kMagicVoiceFeature. Text that does not
    // start with a number gives 0.
    endpoint.featureMask = static_cast<int32_t>(std::wcstol(fields[0].c_str(), nullptr, 10));
}

std::vector<std::wstring> SplitWideString(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    // For "a,,b" start moves through 0, 2 and 3, giving "a", nothing and "b". It then becomes 5,
    // past the length of 4, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::wstring::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Null brings back the system message box, so g_shower can always be called without a check.
void SetLibraryMessageShower(LibraryMessageShower shower) { g_shower = shower != nullptr ? shower : SystemMessageBox; }

void ShowLibraryMessage(const wchar_t* text) { g_shower(text); }
