#include "hidseam/SharedChannel.h"

#include <algorithm>
#include <cstring>

namespace hidseam::pipe {

namespace {

// One direction of the lane: the number of the message in place, its length and the message. The writer
// sets the number to 0 before it writes and to the message's number after, so a reader that finds the number
// it waits for both before and after copying has the whole message.
struct Mailbox {
    volatile LONG sequence;
    uint32_t length;
    uint8_t message[SharedChannel::kCapacity];
};

// The section: "server waiting" (1 while the server sleeps on the request event), "client waiting" (1 while
// the client sleeps on the answer event), then the request area, written only by the client, and the answer
// area, written only by the server. A side signals its event only when the other sleeps: while the other is
// still spinning on the numbers, a transfer costs neither process a kernel wait. With an area per direction a
// late answer to a request the client gave up on lands beside the client's next request, never over it, and
// carries the number of the request it answers.
struct Lane {
    volatile LONG serverWaiting;
    volatile LONG clientWaiting;
    Mailbox request;
    Mailbox answer;
};
constexpr DWORD kSectionSize = sizeof(Lane);
// How often a waiting client looks at the broken event while its answer has not come.
constexpr DWORD kBrokenCheckMs = 100;
// How long a side looks at the sequence words before it sleeps: long enough for a peer that answers at once
// or sends its next request right after the last answer, short enough to cost an idle peer nothing.
constexpr double kSpinMicroseconds = 200.0;

std::wstring sectionName(const std::wstring& name) { return name + L"-section"; }
std::wstring requestName(const std::wstring& name) { return name + L"-request"; }
std::wstring answerName(const std::wstring& name) { return name + L"-answer"; }

// The number a message carries while it is being written; requests are numbered from 1.
constexpr LONG kBeingWritten = 0;

Lane& lane(uint8_t* view) { return *reinterpret_cast<Lane*>(view); }

LONG load(volatile LONG& word) { return InterlockedCompareExchange(&word, 0, 0); }

void post(Mailbox& box, LONG sequence, const std::vector<uint8_t>& message)
{
    InterlockedExchange(&box.sequence, kBeingWritten);
    box.length = static_cast<uint32_t>(message.size());
    if (!message.empty()) std::memcpy(box.message, message.data(), message.size());
    InterlockedExchange(&box.sequence, sequence);
}

// Copies message `sequence` out of the box; false when the writer began another one meanwhile (what was
// copied may then be torn and is not used).
bool copyOut(Mailbox& box, LONG sequence, std::vector<uint8_t>& message)
{
    const uint32_t length = std::min<uint32_t>(box.length, SharedChannel::kCapacity);
    message.assign(box.message, box.message + length);
    return load(box.sequence) == sequence;
}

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

bool SharedChannel::transact(const std::vector<uint8_t>& request, std::vector<uint8_t>& answer, DWORD timeoutMs,
                             HANDLE broken)
{
    if (request.size() > kCapacity) return false;
    Lane& shared = lane(view_);
    if (++sequence_ == static_cast<uint32_t>(kBeingWritten)) ++sequence_;
    const LONG sequence = static_cast<LONG>(sequence_);
    post(shared.request, sequence, request);
    wake(shared.serverWaiting, requestEvent_);
    // A late answer to an earlier request that was given up on carries that request's number and is skipped.
    const auto answered = [&] { return load(shared.answer.sequence) == sequence; };
    // The server writes its next answer only after this client's next request: the copy cannot be torn.
    if (spinUntil(answered)) return copyOut(shared.answer, sequence, answer);
    const DWORD start = ::GetTickCount();
    for (;;) {
        const DWORD result = sleepUnless(shared.clientWaiting, answered, 1, &answerEvent_, kBrokenCheckMs);
        if (answered()) return copyOut(shared.answer, sequence, answer);
        if (result != WAIT_OBJECT_0 && result != WAIT_TIMEOUT) return false;
        if (broken != nullptr && ::WaitForSingleObject(broken, 0) == WAIT_OBJECT_0) return false;
        if (::GetTickCount() - start >= timeoutMs) return false;
    }
}

bool SharedChannel::requestWaiting() const
{
    const LONG sequence = load(lane(view_).request.sequence);
    return sequence != kBeingWritten && static_cast<uint32_t>(sequence) != sequence_;
}

bool SharedChannel::waitRequest(std::vector<uint8_t>& request, HANDLE stop)
{
    Lane& shared = lane(view_);
    const auto arrived = [&] { return requestWaiting(); };
    const HANDLE waits[2] = {requestEvent_, stop};
    for (;;) {
        if (!spinUntil(arrived)) {
            const DWORD result = sleepUnless(shared.serverWaiting, arrived, 2, waits, INFINITE);
            if (result != WAIT_OBJECT_0) return false;
            if (!arrived()) continue;  // a signal left from an earlier wake-up
        }
        const LONG sequence = load(shared.request.sequence);
        if (sequence == kBeingWritten) continue;
        // A client that gave up on its answer may be writing its next request over this one: take that then.
        if (!copyOut(shared.request, sequence, request)) continue;
        sequence_ = static_cast<uint32_t>(sequence);
        return true;
    }
}

void SharedChannel::answer(const std::vector<uint8_t>& message)
{
    Lane& shared = lane(view_);
    post(shared.answer, static_cast<LONG>(sequence_), message.size() <= kCapacity ? message : std::vector<uint8_t>());
    wake(shared.clientWaiting, answerEvent_);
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
