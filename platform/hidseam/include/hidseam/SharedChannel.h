// The fast lane of a simhid pipe connection: a shared memory section and an event pair, one request at a
// time. The client writes a binary request into the section's request area and numbers it; the server's
// thread for the connection handles it and writes the answer, with the request's number, into the answer
// area. Each side spins briefly on the numbers before it sleeps on its event, and signals the other's event
// only when the other sleeps: back-to-back transfers cost no kernel wait, and there is no thread hand-off on
// either side. Frames: docs/simulated-bus.md.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hidseam::pipe {

class SharedChannel {
public:
    // Room for one request, and for one answer.
    static constexpr uint32_t kCapacity = 256 * 1024;

    // The server's end: creates the section and events under `name`; null when that fails.
    static std::unique_ptr<SharedChannel> create(const std::wstring& name);
    // The client's end: opens what the server created; null when that fails.
    static std::unique_ptr<SharedChannel> open(const std::wstring& name);
    ~SharedChannel();
    SharedChannel(const SharedChannel&) = delete;
    SharedChannel& operator=(const SharedChannel&) = delete;

    // Client: sends `request` and waits for the answer; false when it did not come within timeoutMs or
    // `broken` (optional, a manual-reset event) was signalled meanwhile.
    bool transact(const std::vector<uint8_t>& request, std::vector<uint8_t>& answer, DWORD timeoutMs, HANDLE broken);

    // Server: waits for a request; false when `stop` was signalled.
    bool waitRequest(std::vector<uint8_t>& request, HANDLE stop);
    // Server: a request newer than the one last taken is in place (its client gave up on that one's answer).
    bool requestWaiting() const;
    // Server: the answer to the request last taken.
    void answer(const std::vector<uint8_t>& answer);

private:
    SharedChannel(HANDLE section, uint8_t* view, HANDLE request, HANDLE answer);
    // Maps the section; null (and every handle closed) when any of them is missing.
    static std::unique_ptr<SharedChannel> assemble(HANDLE section, HANDLE request, HANDLE answer);

    HANDLE section_;
    uint8_t* view_;  // the waiting words, the request area, the answer area
    HANDLE requestEvent_;
    HANDLE answerEvent_;
    // Client: the number of the last request; server: that of the request taken, echoed in its answer.
    uint32_t sequence_ = 0;
};

// Little-endian binary fields of the fast lane's frames.
class FrameWriter {
public:
    explicit FrameWriter(std::vector<uint8_t>& out) : out_(out) { out_.clear(); }
    void u8(uint8_t v) { out_.push_back(v); }
    void u32(uint32_t v);
    void u64(uint64_t v);
    void bytes(const std::vector<uint8_t>& b);  // u32 length, then the bytes

private:
    std::vector<uint8_t>& out_;
};

class FrameReader {
public:
    explicit FrameReader(const std::vector<uint8_t>& in) : in_(in) {}
    // Each returns false (and keeps failing) once the frame is too short.
    bool u8(uint8_t& v);
    bool u32(uint32_t& v);
    bool u64(uint64_t& v);
    bool bytes(std::vector<uint8_t>& b);
    bool atEnd() const { return ok_ && at_ == in_.size(); }

private:
    bool need(size_t n);
    const std::vector<uint8_t>& in_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Request kinds and answer event kinds of the fast lane.
// Text carries any request of the pipe's text form (without its number) and is answered with the text
// payload of its "R" line.
enum class FastVerb : uint8_t { Write = 1, GetFeature = 2, SetFeature = 3, GetInput = 4, SetOutput = 5, Text = 6 };
enum class FastEvent : uint8_t { Input = 1, WriteDone = 2, Unplug = 3 };

}  // namespace hidseam::pipe
