#include "hidseam/SharedChannel.h"

#include <cstring>

namespace hidseam::pipe {

namespace {

// A length word and a sequence word, then the message.
constexpr DWORD kHeaderSize = 2 * sizeof(uint32_t);
constexpr DWORD kSectionSize = SharedChannel::kCapacity + kHeaderSize;
// How often a waiting client looks at the broken event while its answer has not come.
constexpr DWORD kBrokenCheckMs = 100;

std::wstring sectionName(const std::wstring& name) { return name + L"-section"; }
std::wstring requestName(const std::wstring& name) { return name + L"-request"; }
std::wstring answerName(const std::wstring& name) { return name + L"-answer"; }

}  // namespace

SharedChannel::SharedChannel(HANDLE section, uint8_t* view, HANDLE request, HANDLE answer)
    : section_(section), view_(view), requestEvent_(request), answerEvent_(answer)
{
}

SharedChannel::~SharedChannel()
{
    ::UnmapViewOfFile(view_);
    ::CloseHandle(section_);
    ::CloseHandle(requestEvent_);
    ::CloseHandle(answerEvent_);
}

std::unique_ptr<SharedChannel> SharedChannel::assemble(HANDLE section, HANDLE request, HANDLE answer)
{
    auto* view = static_cast<uint8_t*>(::MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, kSectionSize));
    if (view == nullptr || request == nullptr || answer == nullptr) {
        if (view != nullptr) ::UnmapViewOfFile(view);
        if (request != nullptr) ::CloseHandle(request);
        if (answer != nullptr) ::CloseHandle(answer);
        ::CloseHandle(section);
        return nullptr;
    }
    return std::unique_ptr<SharedChannel>(new SharedChannel(section, view, request, answer));
}

std::unique_ptr<SharedChannel> SharedChannel::create(const std::wstring& name)
{
    HANDLE section = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSectionSize,
                                         sectionName(name).c_str());
    if (section == nullptr) return nullptr;
    return assemble(section, ::CreateEventW(nullptr, FALSE, FALSE, requestName(name).c_str()),
                    ::CreateEventW(nullptr, FALSE, FALSE, answerName(name).c_str()));
}

std::unique_ptr<SharedChannel> SharedChannel::open(const std::wstring& name)
{
    HANDLE section = ::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, sectionName(name).c_str());
    if (section == nullptr) return nullptr;
    return assemble(section, ::OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, requestName(name).c_str()),
                    ::OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, answerName(name).c_str()));
}

void SharedChannel::put(const std::vector<uint8_t>& message, uint32_t sequence)
{
    const uint32_t length = static_cast<uint32_t>(message.size());
    std::memcpy(view_, &length, sizeof length);
    std::memcpy(view_ + sizeof length, &sequence, sizeof sequence);
    if (length > 0) std::memcpy(view_ + kHeaderSize, message.data(), length);
}

bool SharedChannel::take(std::vector<uint8_t>& message, uint32_t& sequence) const
{
    uint32_t length = 0;
    std::memcpy(&length, view_, sizeof length);
    std::memcpy(&sequence, view_ + sizeof length, sizeof sequence);
    if (length > kCapacity) return false;
    message.assign(view_ + kHeaderSize, view_ + kHeaderSize + length);
    return true;
}

bool SharedChannel::transact(const std::vector<uint8_t>& request, std::vector<uint8_t>& answer, DWORD timeoutMs,
                             HANDLE broken)
{
    if (request.size() > kCapacity) return false;
    const uint32_t sequence = ++sequence_;
    put(request, sequence);
    // One call signals the server and waits for its answer.
    DWORD result = ::SignalObjectAndWait(requestEvent_, answerEvent_, kBrokenCheckMs, FALSE);
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (result == WAIT_OBJECT_0) {
            // An answer to an earlier request that was given up on is skipped.
            uint32_t answered = 0;
            if (!take(answer, answered)) return false;
            if (answered == sequence) return true;
        } else if (result != WAIT_TIMEOUT) {
            return false;
        }
        if (broken != nullptr && ::WaitForSingleObject(broken, 0) == WAIT_OBJECT_0) return false;
        if (::GetTickCount() - start >= timeoutMs) return false;
        result = ::WaitForSingleObject(answerEvent_, kBrokenCheckMs);
    }
}

bool SharedChannel::waitRequest(std::vector<uint8_t>& request, HANDLE stop)
{
    for (;;) {
        const HANDLE waits[2] = {requestEvent_, stop};
        if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) return false;
        if (take(request, sequence_)) return true;
        answer({});  // a request that does not fit is answered empty: the client fails it
    }
}

void SharedChannel::answer(const std::vector<uint8_t>& message)
{
    put(message.size() <= kCapacity ? message : std::vector<uint8_t>(), sequence_);
    ::SetEvent(answerEvent_);
}

void FrameWriter::u32(uint32_t v)
{
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void FrameWriter::u64(uint64_t v)
{
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void FrameWriter::bytes(const std::vector<uint8_t>& b)
{
    u32(static_cast<uint32_t>(b.size()));
    out_.insert(out_.end(), b.begin(), b.end());
}

bool FrameReader::need(size_t n)
{
    if (ok_ && in_.size() - at_ >= n) return true;
    ok_ = false;
    return false;
}

bool FrameReader::u8(uint8_t& v)
{
    if (!need(1)) return false;
    v = in_[at_++];
    return true;
}

bool FrameReader::u32(uint32_t& v)
{
    if (!need(4)) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in_[at_++]) << (8 * i);
    return true;
}

bool FrameReader::u64(uint64_t& v)
{
    if (!need(8)) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(in_[at_++]) << (8 * i);
    return true;
}

bool FrameReader::bytes(std::vector<uint8_t>& b)
{
    uint32_t length = 0;
    if (!u32(length) || !need(length)) return false;
    b.assign(in_.begin() + static_cast<std::ptrdiff_t>(at_), in_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
    at_ += length;
    return true;
}

}  // namespace hidseam::pipe
