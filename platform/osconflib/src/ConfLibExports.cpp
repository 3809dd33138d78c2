// The five entry points of the audio library, answered from the stand-in's store. A device record is four
// 32-bit words: the list, the type code, the index in the list and the state.
#include "ConfLibStore.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

struct DeviceRecord {
    int32_t words[4];
};
enum Word { kList = 0, kType = 1, kIndex = 2, kState = 3 };

constexpr int kSuccess = 0;
constexpr int kNotRead = 1;
constexpr int kNoEndpoint = 2;
constexpr int kBadArgument = 3;
// Every value buffer of the call convention holds at least this much.
constexpr size_t kValueBufferSize = 1024;

bool IsLevelProperty(const std::wstring& name)
{
    return name == L"VolumeControl" || name == L"VolumeScalarControl" || name == L"AAVolumeControl" ||
           name == L"AAVolumeScalarControl";
}

bool Listed(const std::vector<std::wstring>& names, const std::wstring& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool FindEndpoint(const osconflib::StandInConfig& config, const DeviceRecord& device)
{
    const int list = device.words[kList];
    const int index = device.words[kIndex];
    if (device.words[kType] < 1 || list < 0 || list > 1) return false;
    return index >= 0 && index < static_cast<int>(config.lists[list].size());
}

// Puts text into the caller's buffer, always terminated inside it.
void Answer(wchar_t* buffer, const std::wstring& text)
{
    const size_t room = kValueBufferSize / sizeof(wchar_t) - 1;
    const size_t length = std::min(text.size(), room);
    std::wmemcpy(buffer, text.data(), length);
    buffer[length] = L'\0';
}

std::wstring ValueText(const std::wstring& name, const void* buffer)
{
    wchar_t text[64] = {};
    if (IsLevelProperty(name)) {
        float value = 0;
        std::memcpy(&value, buffer, sizeof(value));
        swprintf(text, 64, L"%.4f", static_cast<double>(value));
    } else {
        int32_t value = 0;
        std::memcpy(&value, buffer, sizeof(value));
        swprintf(text, 64, L"%d", static_cast<int>(value));
    }
    return text;
}

// The parameter block a property takes, as text: the channel of a microphone or monitoring level, the
// surround's record, the cleared block of the noise-cancel read; "none" for every other call.
std::wstring ExpectedParameter(const std::wstring& name, int mode)
{
    if (name == L"VolumeControl" || name == L"VolumeScalarControl") return L"-1";
    if (name == L"AAVolumeControl" || name == L"AAVolumeScalarControl") return L"0";
    if (name == L"VirtualSurroundEffectControl") return L"4,-1,0";
    if (name == L"Enable_ENC_LFX" && mode == 0) return L"0,0,0";
    return L"none";
}

// The parameter block the caller gave, read as the expected one is laid out.
std::wstring ParameterText(void** parameter, const std::wstring& expected)
{
    if (parameter == nullptr || *parameter == nullptr) return L"none";
    const size_t words = expected == L"none" ? 1 : static_cast<size_t>(std::count(expected.begin(), expected.end(), L',')) + 1;
    std::wstring text;
    for (size_t i = 0; i < words; ++i) {
        int32_t word = 0;
        std::memcpy(&word, static_cast<const uint8_t*>(*parameter) + i * sizeof(word), sizeof(word));
        text += (i ? L"," : L"") + std::to_wstring(word);
    }
    return text;
}

std::wstring EndpointName(const DeviceRecord& device)
{
    return std::to_wstring(device.words[kList]) + L"-" + std::to_wstring(device.words[kIndex]);
}

}  // namespace

extern "C" {

__declspec(dllexport) int __cdecl ConfLibInit(void) { return osconflib::ReadConfig().initFails ? 1 : 0; }

__declspec(dllexport) int __cdecl CreateDeviceList(void) { return 0; }

__declspec(dllexport) int __cdecl GetDeviceCount(int list, int* count)
{
    if (count == nullptr || list < 0 || list > 1) return kBadArgument;
    *count = static_cast<int>(osconflib::ReadConfig().lists[list].size());
    return kSuccess;
}

__declspec(dllexport) int __cdecl GetDeviceById(int list, int index, DeviceRecord* out)
{
    const osconflib::StandInConfig config = osconflib::ReadConfig();
    if (out == nullptr || list < 0 || list > 1 || index < 0 || index >= static_cast<int>(config.lists[list].size()))
        return kBadArgument;
    const osconflib::DeviceEntry& entry = config.lists[list][static_cast<size_t>(index)];
    out->words[kList] = list;
    out->words[kType] = entry.type;
    out->words[kIndex] = index;
    out->words[kState] = entry.state;
    return kSuccess;
}

__declspec(dllexport) int __cdecl PropertyControl(DeviceRecord device, const wchar_t* propertyName, void** value,
                                                  void** parameter, int mode)
{
    if (propertyName == nullptr || value == nullptr || *value == nullptr || (mode != 0 && mode != 1))
        return kBadArgument;
    const osconflib::StandInConfig config = osconflib::ReadConfig();
    if (!FindEndpoint(config, device)) return kNoEndpoint;
    const std::wstring name = propertyName;
    const int list = device.words[kList];
    const int index = device.words[kIndex];
    auto* buffer = static_cast<wchar_t*>(*value);
    // A call with another parameter block than its property takes (a swapped channel, a lost surround
    // record) reaches another control of a real endpoint: here it is refused, and the block a write
    // gave is kept beside the value.
    const std::wstring expected = ExpectedParameter(name, mode);
    const std::wstring given = ParameterText(parameter, expected);
    if (given != expected) {
        osconflib::LogCall((mode == 1 ? L"refused write " : L"refused read ") + EndpointName(device) + L" " + name +
                           L" parameter " + given);
        return kBadArgument;
    }

    if (mode == 1) {
        const std::wstring text = ValueText(name, *value);
        osconflib::LogCall(L"write " + EndpointName(device) + L" " + name + L" " + text);
        if (Listed(config.failedWrites, name) || name == L"GetSupportFeature" || name == L"GetAAMaxVol")
            return kNotRead;
        osconflib::PropertyMap properties = osconflib::ReadEndpoint(list, index);
        properties[name] = text;
        if (given != L"none") properties[name + L".parameter"] = given;
        return osconflib::WriteEndpoint(list, index, properties) ? kSuccess : kNotRead;
    }

    osconflib::LogCall(L"read " + EndpointName(device) + L" " + name);
    if (Listed(config.failedReads, name)) return kNotRead;
    if (name == L"GetSupportFeature") {
        Answer(buffer, config.features[list]);
        return kSuccess;
    }
    if (name == L"GetAAMaxVol") {
        if (config.noMonitor) return kNotRead;
        Answer(buffer, L"100");
        return kSuccess;
    }
    const osconflib::PropertyMap properties = osconflib::ReadEndpoint(list, index);
    const auto found = properties.find(name);
    // A property never set is answered with no value.
    Answer(buffer, found == properties.end() ? std::wstring() : found->second);
    return kSuccess;
}

}  // extern "C"
