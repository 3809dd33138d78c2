// The outside audio configuration library: found in the "SDK" folder beside the program, loaded at run time
// and reached through five entry points resolved by name. The headset's audio settings are properties of two
// of the library's endpoints, the playback endpoint and the microphone endpoint. All calls run on the UI
// thread; no entry point is called while it is absent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A device record of the library: word 1 is the endpoint's type code, word 3 its state; words 0 and 2 are the
// library's and go back unchanged.
struct AudioDeviceRecord {
    int32_t words[4];
};

struct AudioEndpointInfo {
    AudioDeviceRecord record;
    // Field 0 of the endpoint's "GetSupportFeature" reply.
    int32_t featureMask;

    int32_t TypeCode() const { return record.words[1]; }
    int32_t State() const { return record.words[3]; }
    // A type code below 1 means no endpoint was found.
    bool IsFound() const { return TypeCode() >= 1; }
};

// The two endpoints of the process, all zero until chosen.
extern AudioEndpointInfo PlaybackEndpoint;
extern AudioEndpointInfo MicrophoneEndpoint;

// The microphone's feature bit of the voice changer.
constexpr int32_t kMagicVoiceFeature = 0x20000;

// 1 when the library was loaded from the "SDK" folder beside the program, else 0 (every entry point absent).
int LoadConfLib();
// The same from the folder given (ending with a backslash).
int LoadConfLibFrom(const std::wstring& programFolder);
// Where the library lies below the program's folder for this Windows version and this build's bitness.
std::wstring ConfLibPath(const std::wstring& programFolder, bool vistaOrLater, bool build64Bit);
bool IsConfLibLoaded();
int IsVistaOrLater();
int IsBuild64Bit();

// The entry points; each returns -1 (and does nothing) while the library is absent.
int ConfLibInit();
int CreateDeviceList();
int GetDeviceCount(int list, int* count);
int GetDeviceById(int list, int index, AudioDeviceRecord* record);
// value and parameter follow the library's convention: the address of a pointer to the caller's buffer,
// or null. 0 means success.
int PropertyControl(const AudioDeviceRecord& device, const wchar_t* name, void** value, void** parameter, int mode);

// Chooses the playback endpoint (list 0: type codes 1, 12, 7, 4 in this order, state 1) and the microphone
// endpoint (list 1: the first of type code 2), then probes both for their features.
void SelectAudioEndpoints();
// Leaves the mask as it was when the probe fails or its reply has fewer than seven fields.
void ReadSupportFeature(AudioEndpointInfo& endpoint);
// The parts of text between separators, empty parts dropped.
std::vector<std::wstring> SplitWideString(const std::wstring& text, wchar_t separator);

// The library's failures are shown in a system message box; tests put a recorder in its place.
using LibraryMessageShower = void (*)(const wchar_t* text);
void SetLibraryMessageShower(LibraryMessageShower shower);
void ShowLibraryMessage(const wchar_t* text);
