// The seam's client of simhid.exe: a hidseam::Bus whose devices live in another process, reached
// over the named pipe that KESTRO_SIM_BUS names. Requests are lines answered by "R" lines;
// input reports, write completions and unplugs arrive as "E" lines on a reader thread.
// Every request takes the connection's fast lane once the server offers one: the calling thread itself
// sends a binary request over shared memory and waits for the answer, which carries the events the
// request raised (a write's completion and the device's reply); the reader thread is left with the events
// of other moments (delayed replies, notifications, unplugs).
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <map>
#include <thread>

#include "SeamState.h"
#include "hidseam/PipeLineChannel.h"
#include "hidseam/PipeProtocol.h"
#include "hidseam/SharedChannel.h"

namespace hidseam {

namespace {

using namespace pipe;

constexpr auto kRequestTimeout = std::chrono::seconds(10);
constexpr DWORD kRequestTimeoutMs = 10000;
constexpr DWORD kReconnectPauseMs = 250;

// The connection state; its reader thread keeps it alive until the pipe is closed.
class PipeCore : public Bus, public std::enable_shared_from_this<PipeCore> {
public:
    explicit PipeCore(std::wstring name) : name_(std::move(name)) {}

    void shutdown()
    {
        std::shared_ptr<LineChannel> channel;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            shutDown_ = true;
            channel = channel_;
        }
        if (channel) channel->close();
    }

    std::vector<std::wstring> listInterfaces() override
    {
        std::vector<std::string> reply;
        std::vector<std::wstring> paths;
        if (request("list", reply) != 0 || reply.empty()) return paths;
        for (size_t i = 1; i < reply.size(); ++i) paths.push_back(fromUtf8(reply[i]));
        return paths;
    }

    uint32_t open(const std::wstring& path, uint32_t access, HandleSink* sink, uint64_t* handleId,
                  InterfaceDescription* description) override
    {
        char head[32];
        snprintf(head, sizeof head, "open %08X ", access);
        std::vector<std::string> reply;
        const uint32_t error = request(head + toUtf8(path), reply);
        if (error != 0) return error;
        uint64_t id = 0;
        if (reply.size() < 11 || !parseNumber(reply[0], id) || !parseDescription(reply, 1, description))
            return ERROR_DEVICE_NOT_CONNECTED;
        description->path = path;
        std::lock_guard<std::mutex> lock(mutex_);
        sinks_[id] = sink;
        *handleId = id;
        return 0;
    }

    void close(uint64_t handleId) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!sinks_.erase(handleId)) return;
        }
        std::vector<std::string> reply;
        request("close " + std::to_string(handleId), reply);
    }

    void write(uint64_t handleId, uint64_t writeToken, const Bytes& report) override
    {
        Bytes copy = report;
        uint32_t error = 0;
        if (fastCall(FastVerb::Write, handleId, writeToken, copy, error)) {
            if (error == 0) return;
            // The request did not reach the device: the write fails as a broken pipe makes it fail.
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = sinks_.find(handleId);
            if (it != sinks_.end()) it->second->onWriteDone(writeToken, error);
            return;
        }
        std::shared_ptr<LineChannel> channel = connection();
        const std::string line = "0 write " + std::to_string(handleId) + " " + std::to_string(writeToken) + " " +
                                 toHex(report);
        if (!channel || !channel->writeLine(line)) {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = sinks_.find(handleId);
            if (it != sinks_.end()) it->second->onWriteDone(writeToken, ERROR_DEVICE_NOT_CONNECTED);
        }
    }

    uint32_t getFeature(uint64_t handleId, Bytes& report) override
    {
        return reportCall(FastVerb::GetFeature, "getfeature", handleId, report, true);
    }
    uint32_t setFeature(uint64_t handleId, const Bytes& report) override
    {
        Bytes copy = report;
        return reportCall(FastVerb::SetFeature, "setfeature", handleId, copy, false);
    }
    uint32_t getInputReport(uint64_t handleId, Bytes& report) override
    {
        return reportCall(FastVerb::GetInput, "getinput", handleId, report, true);
    }
    uint32_t setOutputReport(uint64_t handleId, const Bytes& report) override
    {
        Bytes copy = report;
        return reportCall(FastVerb::SetOutput, "setoutput", handleId, copy, false);
    }

    uint32_t describe(uint64_t handleId, InterfaceDescription* description) override
    {
        std::vector<std::string> reply;
        const uint32_t error = request("describe " + std::to_string(handleId), reply);
        if (error != 0) return error;
        return parseDescription(reply, 0, description) ? 0 : ERROR_DEVICE_NOT_CONNECTED;
    }

private:
    struct Waiter {
        bool done = false;
        uint32_t error = 0;
        std::vector<std::string> payload;
    };

    static bool parseNumber(const std::string& text, uint64_t& value)
    {
        char* end = nullptr;
        value = std::strtoull(text.c_str(), &end, 10);
        return !text.empty() && *end == '\0';
    }

    static bool parseHex16(const std::string& text, uint16_t& value)
    {
        char* end = nullptr;
        const unsigned long parsed = std::strtoul(text.c_str(), &end, 16);
        value = static_cast<uint16_t>(parsed);
        return !text.empty() && *end == '\0';
    }

    // A reply the peer got wrong fails the call; it must not throw through the C entry points.
    static bool parseDescription(const std::vector<std::string>& t, size_t at, InterfaceDescription* d)
    {
        if (t.size() < at + 10) return false;
        if (!parseHex16(t[at], d->vendorId) || !parseHex16(t[at + 1], d->productId) ||
            !parseHex16(t[at + 2], d->versionNumber))
            return false;
        d->manufacturer = fromUtf8(decodeText(t[at + 3]));
        d->product = fromUtf8(decodeText(t[at + 4]));
        d->serialNumber = fromUtf8(decodeText(t[at + 5]));
        const std::string layout = t[at + 6] + " " + t[at + 7] + " " + t[at + 8] + " " + t[at + 9];
        return decodeLayout(layout, d->layout);
    }

    uint32_t reportCall(FastVerb fastVerb, const char* verb, uint64_t handleId, Bytes& report, bool returnsBytes)
    {
        Bytes bytes = report;
        uint32_t fastError = 0;
        if (fastCall(fastVerb, handleId, 0, bytes, fastError)) {
            if (fastError == 0 && returnsBytes) report = std::move(bytes);
            return fastError;
        }
        std::vector<std::string> reply;
        const uint32_t error = request(std::string(verb) + " " + std::to_string(handleId) + " " + toHex(report), reply);
        if (error != 0) return error;
        if (returnsBytes) {
            Bytes bytes;
            if (reply.empty() || !fromHex(reply[0], bytes)) return ERROR_DEVICE_NOT_CONNECTED;
            report = bytes;
        }
        return 0;
    }

    // One request over the fast lane of the current connection (asked for once per connection). False when
    // there is none (no connection, or a server without one): the caller takes the text way, which fails as
    // it should. Otherwise *error is the transfer's result and `report` holds the bytes the server returned.
    bool fastCall(FastVerb verb, uint64_t handleId, uint64_t writeToken, Bytes& report, uint32_t& error)
    {
        std::shared_ptr<LineChannel> channel = connection();
        if (!channel) return false;
        std::lock_guard<std::mutex> lane(fastMutex_);
        if (fastFor_ != channel) {
            fastFor_ = channel;
            fast_.reset();
            std::vector<std::string> reply;
            if (requestOverPipe("fast", reply) == 0 && reply.size() == 1)
                fast_ = SharedChannel::open(fromUtf8(reply[0]));
        }
        if (!fast_) return false;
        FrameWriter out(fastRequest_);
        out.u8(static_cast<uint8_t>(verb));
        out.u64(handleId);
        if (verb == FastVerb::Write) out.u64(writeToken);
        out.bytes(report);
        if (!fast_->transact(fastRequest_, fastAnswer_, kRequestTimeoutMs, channel->closedEvent())) {
            error = ::WaitForSingleObject(channel->closedEvent(), 0) == WAIT_OBJECT_0 ? ERROR_DEVICE_NOT_CONNECTED
                                                                                       : ERROR_SEM_TIMEOUT;
            return true;
        }
        FrameReader in(fastAnswer_);
        if (!in.u32(error) || !in.bytes(report)) {
            error = ERROR_DEVICE_NOT_CONNECTED;
            return true;
        }
        dispatchFastEvents(in);
        return true;
    }

    // The events a fast-lane transfer raised, in the order the server raised them.
    void dispatchFastEvents(FrameReader& in)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        uint8_t kind = 0;
        uint64_t id = 0;
        while (!in.atEnd() && in.u8(kind) && in.u64(id)) {
            auto it = sinks_.find(id);
            if (kind == static_cast<uint8_t>(FastEvent::Input)) {
                if (!in.bytes(fastReport_)) return;
                if (it != sinks_.end()) it->second->onInputReport(fastReport_);
            } else if (kind == static_cast<uint8_t>(FastEvent::WriteDone)) {
                uint64_t token = 0;
                uint32_t result = 0;
                if (!in.u64(token) || !in.u32(result)) return;
                if (it != sinks_.end()) it->second->onWriteDone(token, result);
            } else if (kind == static_cast<uint8_t>(FastEvent::Unplug)) {
                if (it != sinks_.end()) {
                    it->second->onUnplugged();
                    sinks_.erase(it);
                }
            } else {
                return;  // an event this client does not know: the rest cannot be read
            }
        }
    }

    // The connection, made (again) when needed; null while simhid.exe cannot be reached.
    std::shared_ptr<LineChannel> connection()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (channel_ || shutDown_) return channel_;
        const DWORD now = ::GetTickCount();
        if (triedOnce_ && now - lastAttempt_ < kReconnectPauseMs) return nullptr;
        triedOnce_ = true;
        lastAttempt_ = now;
        HANDLE pipe = ::CreateFileW(name_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED, nullptr);
        if (pipe == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_PIPE_BUSY && ::WaitNamedPipeW(name_.c_str(), 2000))
            pipe = ::CreateFileW(name_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OVERLAPPED, nullptr);
        if (pipe == INVALID_HANDLE_VALUE) return nullptr;
        channel_ = std::make_shared<LineChannel>(pipe);
        std::thread(&PipeCore::readLoop, shared_from_this(), channel_).detach();
        return channel_;
    }

    // A text request: over the fast lane when there is one (no hand-off to the reader thread), else as a line.
    uint32_t request(const std::string& command, std::vector<std::string>& payload)
    {
        Bytes text(command.begin(), command.end());
        uint32_t error = 0;
        if (fastCall(FastVerb::Text, 0, 0, text, error)) {
            payload = splitTokens(std::string(text.begin(), text.end()));
            return error;
        }
        return requestOverPipe(command, payload);
    }

    uint32_t requestOverPipe(const std::string& command, std::vector<std::string>& payload)
    {
        std::shared_ptr<LineChannel> channel = connection();
        if (!channel) return command.rfind("open", 0) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_DEVICE_NOT_CONNECTED;
        auto waiter = std::make_shared<Waiter>();
        uint64_t id;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            id = nextRequest_++;
            waiters_[id] = waiter;
        }
        if (!channel->writeLine(std::to_string(id) + " " + command)) {
            std::lock_guard<std::mutex> lock(mutex_);
            waiters_.erase(id);
            return ERROR_DEVICE_NOT_CONNECTED;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        if (!answered_.wait_for(lock, kRequestTimeout, [&] { return waiter->done; })) {
            waiters_.erase(id);
            return ERROR_SEM_TIMEOUT;
        }
        payload = std::move(waiter->payload);
        return waiter->error;
    }

    void readLoop(std::shared_ptr<LineChannel> channel)
    {
        std::string line;
        while (channel->readLine(line)) {
            std::vector<std::string> t = splitTokens(line);
            if (t.size() < 2) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            try {
                dispatchLocked(t);
            } catch (const std::exception&) {
                // A malformed line from the peer is dropped.
            }
        }
        disconnected(channel);
    }

    void dispatchLocked(const std::vector<std::string>& t)
    {
        if (t[0] == "R" && t.size() >= 3) {
            auto it = waiters_.find(std::stoull(t[1]));
            if (it == waiters_.end()) return;
            it->second->done = true;
            it->second->error = static_cast<uint32_t>(std::stoul(t[2]));
            it->second->payload.assign(t.begin() + 3, t.end());
            waiters_.erase(it);
            answered_.notify_all();
        } else if (t[0] == "E" && t.size() >= 3) {
            auto it = sinks_.find(std::stoull(t[2]));
            if (it == sinks_.end()) return;
            if (t[1] == "input" && t.size() >= 4) {
                Bytes report;
                if (fromHex(t[3], report)) it->second->onInputReport(report);
            } else if (t[1] == "wdone" && t.size() >= 5) {
                it->second->onWriteDone(std::stoull(t[3]), static_cast<uint32_t>(std::stoul(t[4])));
            } else if (t[1] == "unplug") {
                it->second->onUnplugged();
                sinks_.erase(it);
            }
        }
    }

    // The simulator went away: every handle is unplugged, every request fails.
    void disconnected(const std::shared_ptr<LineChannel>& channel)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (channel_ == channel) channel_.reset();
        channel->close();  // ends a fast-lane transfer that waits on this connection
        for (auto& [id, sink] : sinks_) sink->onUnplugged();
        sinks_.clear();
        for (auto& [id, waiter] : waiters_) {
            waiter->done = true;
            waiter->error = ERROR_DEVICE_NOT_CONNECTED;
        }
        waiters_.clear();
        answered_.notify_all();
    }

    const std::wstring name_;
    std::mutex mutex_;
    std::condition_variable answered_;
    std::shared_ptr<LineChannel> channel_;
    bool triedOnce_ = false;
    bool shutDown_ = false;
    DWORD lastAttempt_ = 0;
    uint64_t nextRequest_ = 1;
    std::map<uint64_t, std::shared_ptr<Waiter>> waiters_;
    std::map<uint64_t, HandleSink*> sinks_;
    // The fast lane and the connection it belongs to; its buffers are kept from one transfer to the next.
    std::mutex fastMutex_;
    std::shared_ptr<LineChannel> fastFor_;
    std::unique_ptr<SharedChannel> fast_;
    std::vector<uint8_t> fastRequest_;
    std::vector<uint8_t> fastAnswer_;
    Bytes fastReport_;
};

// The bus handed to the seam: closing it ends the connection.
class PipeBus : public Bus {
public:
    explicit PipeBus(std::wstring name) : core_(std::make_shared<PipeCore>(std::move(name))) {}
    ~PipeBus() override { core_->shutdown(); }

    std::vector<std::wstring> listInterfaces() override { return core_->listInterfaces(); }
    uint32_t open(const std::wstring& path, uint32_t access, HandleSink* sink, uint64_t* handleId,
                  InterfaceDescription* description) override
    {
        return core_->open(path, access, sink, handleId, description);
    }
    void close(uint64_t handleId) override { core_->close(handleId); }
    void write(uint64_t handleId, uint64_t writeToken, const Bytes& report) override { core_->write(handleId, writeToken, report); }
    uint32_t getFeature(uint64_t handleId, Bytes& report) override { return core_->getFeature(handleId, report); }
    uint32_t setFeature(uint64_t handleId, const Bytes& report) override { return core_->setFeature(handleId, report); }
    uint32_t getInputReport(uint64_t handleId, Bytes& report) override { return core_->getInputReport(handleId, report); }
    uint32_t setOutputReport(uint64_t handleId, const Bytes& report) override { return core_->setOutputReport(handleId, report); }
    uint32_t describe(uint64_t handleId, InterfaceDescription* description) override { return core_->describe(handleId, description); }

private:
    std::shared_ptr<PipeCore> core_;
};

}  // namespace

std::shared_ptr<Bus> connectToSimulator(const std::wstring& pipeName) { return std::make_shared<PipeBus>(pipeName); }

}  // namespace hidseam
