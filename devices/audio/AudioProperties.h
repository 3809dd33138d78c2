// Reading and writing one audio property of an endpoint through the headset page's value buffers. A read
// gets the library's text (a decimal integer or fraction) and parses it; a write puts the value into the
// buffer as a 32-bit integer or float. Every call clears its buffers first.
#pragma once

#include "devices/audio/ConfLibBinding.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The parameter block of a call: none, a channel number, a record of integers, or a cleared block.
struct AudioParameter {
    std::vector<int32_t> words;
    bool clearedBlock = false;

    static AudioParameter None() { return {}; }
    static AudioParameter Channel(int32_t channel) { return {{channel}, false}; }
    static AudioParameter Record(std::vector<int32_t> words) { return {std::move(words), false}; }
    static AudioParameter ClearedBlock() { return {{}, true}; }
    bool IsNone() const { return words.empty() && !clearedBlock; }
};

class AudioPropertyBuffers {
public:
    static constexpr size_t kBufferSize = 1024;
    static constexpr int kBufferCount = 5;

    AudioPropertyBuffers();

    // What a read found: a value, a property the library answers for but holds no value of (it was never
    // set), or nothing known (the library is absent or the call failed).
    enum class Found { Value, NotSet, Failed };
    Found FindInt(const AudioEndpointInfo& endpoint, const wchar_t* name, int32_t* value,
                  const AudioParameter& parameter = AudioParameter::None());
    Found FindFraction(const AudioEndpointInfo& endpoint, const wchar_t* name, float* value,
                       const AudioParameter& parameter = AudioParameter::None());
    // False when the library is absent, the call failed or the text holds no number.
    bool ReadInt(const AudioEndpointInfo& endpoint, const wchar_t* name, int32_t* value,
                 const AudioParameter& parameter = AudioParameter::None());
    bool ReadFraction(const AudioEndpointInfo& endpoint, const wchar_t* name, float* value,
                      const AudioParameter& parameter = AudioParameter::None());
    // True when the read call succeeds, whatever its text.
    bool Probe(const AudioEndpointInfo& endpoint, const wchar_t* name);
    bool WriteInt(const AudioEndpointInfo& endpoint, const wchar_t* name, int32_t value,
                  const AudioParameter& parameter = AudioParameter::None());
    bool WriteFloat(const AudioEndpointInfo& endpoint, const wchar_t* name, float value,
                    const AudioParameter& parameter = AudioParameter::None());

private:
    bool Call(const AudioEndpointInfo& endpoint, const wchar_t* name, const AudioParameter& parameter, int mode);
    bool ReadText(const AudioEndpointInfo& endpoint, const wchar_t* name, const AudioParameter& parameter,
                  std::wstring* text);
    void ClearAll();

    std::vector<std::vector<uint8_t>> m_buffers;
};
