/*
 * Exchanges property values with the audio library through a set of buffers that every call on the
 * object shares. Reads go through ReadText, which clears the buffers, makes the call and copies
 * the text out before FindInt or FindFraction parses it. Writes clear the buffers, place the raw
 * value and make the same call in write mode. Since the buffers are shared, calls on one object
 * must not overlap.
 */
#include "devices/audio/AudioProperties.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>

namespace {

// Indexes into m_buffers; the remaining buffers are only cleared in this code.
enum Buffer { kValue = 0, kParameter = 1 };
constexpr int kRead = 0;
constexpr int kWrite = 1;

}  // namespace

AudioPropertyBuffers::AudioPropertyBuffers() : m_buffers(kBufferCount, std::vector<uint8_t>(kBufferSize, 0)) {}

void AudioPropertyBuffers::ClearAll()
{
    for (std::vector<uint8_t>& buffer : m_buffers) std::fill(buffer.begin(), buffer.end(), 0);
}

// Does not clear anything itself, so each caller runs ClearAll first; otherwise words of an
// earlier, longer parameter would remain behind the new ones.
bool AudioPropertyBuffers::Call(const AudioEndpointInfo& endpoint, const wchar_t* name,
                                const AudioParameter& parameter, int mode)
{
    std::vector<uint8_t>& block = m_buffers[kParameter];
    // Caps the copy at the buffer's 1024 bytes, which is 256 words; a 257th word would be dropped.
    const size_t parameterBytes = std::min(parameter.words.size() * sizeof(int32_t), kBufferSize);
    if (parameterBytes > 0) std::memcpy(block.data(), parameter.words.data(), parameterBytes);
    void* value = m_buffers[kValue].data();
    void* parameterBlock = block.data();
    // None passes a null parameter, while ClearedBlock has no words to copy but still passes the
    // address of the zeroed block.
    return PropertyControl(endpoint.record, name, &value, parameter.IsNone() ? nullptr : &parameterBlock, mode) == 0;
}

bool AudioPropertyBuffers::ReadText(const AudioEndpointInfo& endpoint, const wchar_t* name,
                                    const AudioParameter& parameter, std::wstring* text)
{
    ClearAll();
    if (!Call(endpoint, name, parameter, kRead)) return false;
    // The library's text ends inside the buffer whatever the library wrote.
    auto* characters = reinterpret_cast<wchar_t*>(m_buffers[kValue].data());
    // With the two-byte wchar_t of Windows this is element 511, so at most 511 characters are
    // returned.
    characters[kBufferSize / sizeof(wchar_t) - 1] = L'\0';
    *text = characters;
    return true;
}

AudioPropertyBuffers::Found AudioPropertyBuffers::FindInt(const AudioEndpointInfo& endpoint, const wchar_t* name,
                                                          int32_t* value, const AudioParameter& parameter)
{
    std::wstring text;
    // The caller's value is written only when the result is Found::Value, so a default set
    // beforehand survives the other two results.
    if (!ReadText(endpoint, name, parameter, &text)) return Found::Failed;
    if (text.empty()) return Found::NotSet;
    wchar_t* end = nullptr;
    // wcstod sets errno on a range error but never resets it, so an old ERANGE would make a good
    // number fail.
    errno = 0;
    // Integers may come as fractions ("1.0"): the whole part counts.
    const double number = std::wcstod(text.c_str(), &end);
    // Text such as "abc" leaves end at the start and fails, and "2147483648" fails as one above
    // INT32_MAX. The check must come before the cast, which then cuts "-1.9" to -1.
    if (end == text.c_str() || errno == ERANGE || number < INT32_MIN || number > INT32_MAX) return Found::Failed;
    *value = static_cast<int32_t>(number);
    return Found::Value;
}

AudioPropertyBuffers::Found AudioPropertyBuffers::FindFraction(const AudioEndpointInfo& endpoint, const wchar_t* name,
                                                               float* value, const AudioParameter& parameter)
{
    std::wstring text;
    if (!ReadText(endpoint, name, parameter, &text)) return Found::Failed;
    if (text.empty()) return Found::NotSet;
    wchar_t* end = nullptr;
    const double number = std::wcstod(text.c_str(), &end);
    if (end == text.c_str()) return Found::Failed;
    *value = static_cast<float>(number);
    return Found::Value;
}

bool AudioPropertyBuffers::ReadInt(const AudioEndpointInfo& endpoint, const wchar_t* name, int32_t* value,
                                   const AudioParameter& parameter)
{
    // NotSet and Failed both become false here; a caller that must tell them apart uses FindInt.
    return FindInt(endpoint, name, value, parameter) == Found::Value;
}

bool AudioPropertyBuffers::ReadFraction(const AudioEndpointInfo& endpoint, const wchar_t* name, float* value,
                                        const AudioParameter& parameter)
{
    return FindFraction(endpoint, name, value, parameter) == Found::Value;
}

bool AudioPropertyBuffers::Probe(const AudioEndpointInfo& endpoint, const wchar_t* name)
{
    std::wstring text;
    return ReadText(endpoint, name, AudioParameter::None(), &text);
}

bool AudioPropertyBuffers::WriteInt(const AudioEndpointInfo& endpoint, const wchar_t* name, int32_t value,
                                    const AudioParameter& parameter)
{
    ClearAll();
    // Must follow ClearAll, which would wipe the value. Only the first four bytes are set and the
    // rest stay zero.
    std::memcpy(m_buffers[kValue].data(), &value, sizeof(value));
    return Call(endpoint, name, parameter, kWrite);
}

bool AudioPropertyBuffers::WriteFloat(const AudioEndpointInfo& endpoint, const wchar_t* name, float value,
                                      const AudioParameter& parameter)
{
    ClearAll();
    // Copies the bit pattern without converting it: 1.0f goes out as 0x3F800000, not as text or as
    // the integer 1.
    std::memcpy(m_buffers[kValue].data(), &value, sizeof(value));
    return Call(endpoint, name, parameter, kWrite);
}
