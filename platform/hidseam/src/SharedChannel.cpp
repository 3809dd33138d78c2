#include "hidseam/SharedChannel.h"

#include <cstring>

namespace hidseam::pipe {

namespace {

// The section starts with four words, then the message:
//   request sequence  the number of the request in place (the client writes it after the message);
//   answer sequence   the number of the request answered (the server writes it after the answer);
//   server waiting    1 while the server sleeps on the request event;
//   client waiting    1 while the client sleeps on the answer event;
// then the message length and the message. A side signals its event only when the other sleeps: while the
// other is still spinning on the sequence words, a transfer costs neither process a kernel wait.
struct LaneHeader {
    volatile LONG requestSequence;
    volatile LONG answerSequence;
    volatile LONG serverWaiting;
    volatile LONG clientWaiting;
    uint32_t length;
};
constexpr DWORD kHeaderSize = sizeof(LaneHeader);
constexpr DWORD kSectionSize = SharedChannel::kCapacity + kHeaderSize;
// How often a waiting client looks at the broken event while its answer has not come.
constexpr DWORD kBrokenCheckMs = 100;
// How long a side looks at the sequence words before it sleeps: long enough for a peer that answers at once
// or sends its next request right after the last answer, short enough to cost an idle peer nothing.
constexpr double kSpinMicroseconds = 200.0;

std::wstring sectionName(const std::wstring& name) { return name + L"-section"; }
std::wstring requestName(const std::wstring& name) { return name + L"-request"; }
std::wstring answerName(const std::wstring& name) { return name + L"-answer"; }

LaneHeader& header(uint8_t* view) { return *reinterpret_cast<LaneHeader*>(view); }

LONG load(volatile LONG& word) { return InterlockedCompareExchange(&word, 0, 0); }

// Spins until `done` holds or the spin time is over; true when it holds.
template <typename Done>
bool spinUntil(Done done)
{
    LARGE_INTEGER frequency, start, now;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    const LONGLONG limit = static_cast<LONGLONG>(frequency.QuadPart * kSpinMicroseconds / 1e6);
    for (unsigned round = 1;; ++round) {
        if (done()) return true;
        YieldProcessor();
        if (round % 32 == 0) {
            ::QueryPerformanceCounter(&now);
            if (now.QuadPart - start.QuadPart > limit) return done();
            ::SwitchToThread();  // a peer on the same core gets to run
        }
    }
}

// Sleeps on `event` after announcing it in `waiting`, unless `done` already holds; the peer clears the word
// and signals. A signal that comes after `done` was seen is left on the event: the next sleep wakes at once
// and looks again. Returns the wait's result, WAIT_OBJECT_0 when `done` held.
template <typename Done>
DWORD sleepUnless(volatile LONG& waiting, Done done, DWORD count, const HANDLE* events, DWORD timeoutMs)
{
    InterlockedExchange(&waiting, 1);
    if (done()) {
        InterlockedCompareExchange(&waiting, 0, 1);
        return WAIT_OBJECT_0;
    }
    const DWORD result = ::WaitForMultipleObjects(count, events, FALSE, timeoutMs);
    InterlockedCompareExchange(&waiting, 0, 1);
    return result;
}

// Wakes the peer when it announced that it sleeps.
void wake(volatile LONG& waiting, HANDLE event)
{
    if (InterlockedCompareExchange(&waiting, 0, 1) == 1) ::SetEvent(event);
}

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

void SharedChannel::put(const std::vector<uint8_t>& message)
{
    header(view_).length = static_cast<uint32_t>(message.size());
    if (!message.empty()) std::memcpy(view_ + kHeaderSize, message.data(), message.size());
}

bool SharedChannel::take(std::vector<uint8_t>& message) const
{
    const uint32_t length = header(view_).length;
    if (length > kCapacity) return false;
    message.assign(view_ + kHeaderSize, view_ + kHeaderSize + length);
    return true;
}

bool SharedChannel::transact(const std::vector<uint8_t>& request, std::vector<uint8_t>& answer, DWORD timeoutMs,
                             HANDLE broken)
{
    if (request.size() > kCapacity) return false;
    LaneHeader& lane = header(view_);
    const LONG sequence = static_cast<LONG>(++sequence_);
    put(request);
    InterlockedExchange(&lane.requestSequence, sequence);
    wake(lane.serverWaiting, requestEvent_);
    // An answer to an earlier request that was given up on carries that request's number and is skipped.
    const auto answered = [&] { return load(lane.answerSequence) == sequence; };
    if (spinUntil(answered)) return take(answer);
    const DWORD start = ::GetTickCount();
    for (;;) {
        const DWORD result = sleepUnless(lane.clientWaiting, answered, 1, &answerEvent_, kBrokenCheckMs);
        if (answered()) return take(answer);
        if (result != WAIT_OBJECT_0 && result != WAIT_TIMEOUT) return false;
        if (broken != nullptr && ::WaitForSingleObject(broken, 0) == WAIT_OBJECT_0) return false;
        if (::GetTickCount() - start >= timeoutMs) return false;
    }
}

bool SharedChannel::waitRequest(std::vector<uint8_t>& request, HANDLE stop)
{
    LaneHeader& lane = header(view_);
    const auto arrived = [&] { return static_cast<uint32_t>(load(lane.requestSequence)) != sequence_; };
    const HANDLE waits[2] = {requestEvent_, stop};
    for (;;) {
        if (!spinUntil(arrived)) {
            const DWORD result = sleepUnless(lane.serverWaiting, arrived, 2, waits, INFINITE);
            if (result != WAIT_OBJECT_0) return false;
            if (!arrived()) continue;  // a signal left from an earlier wake-up
        }
        sequence_ = static_cast<uint32_t>(load(lane.requestSequence));
        if (take(request)) return true;
        answer({});  // a request that does not fit is answered empty: the client fails it
    }
}

void SharedChannel::answer(const std::vector<uint8_t>& message)
{
    put(message.size() <= kCapacity ? message : std::vector<uint8_t>());
    LaneHeader& lane = header(view_);
    InterlockedExchange(&lane.answerSequence, static_cast<LONG>(sequence_));
    wake(lane.clientWaiting, answerEvent_);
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
