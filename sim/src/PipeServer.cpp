/*
 * Serves the simulated bus to other processes over a named pipe. An accept thread waits for
 * clients and gives each a Connection, whose reader thread takes text lines, runs them against the
 * shared SimBus and writes back numbered answers. Device events reach the client through a Sink
 * per open handle, either bundled with the answer in progress or sent at once. A client may also
 * ask for a fast lane, a second thread that handles binary requests over shared memory. Shutdown
 * runs from the stop event through the accept thread to the connections, which close their handles
 * on the bus.
 */
#include "sim/PipeServer.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "hidseam/PipeLineChannel.h"
#include "hidseam/PipeProtocol.h"
#include "hidseam/SharedChannel.h"

namespace sim {

using namespace hidseam::pipe;

namespace {

// Gives one line of space-separated fields: three hex ids, three encoded strings and the layout.
// The strings pass through encodeText because the client splits the line into fields.
std::string describeText(const hidseam::InterfaceDescription& d)
{
    // Large enough even if each id took 8 hex digits: 3 * 8 + 3 spaces + the terminator = 28
    // bytes.
    char ids[48];
    snprintf(ids, sizeof ids, "%04X %04X %04X ", d.vendorId, d.productId, d.versionNumber);
    return ids + encodeText(toUtf8(d.manufacturer)) + " " + encodeText(toUtf8(d.product)) + " " +
           encodeText(toUtf8(d.serialNumber)) + " " + hidseam::encodeLayout(d.layout);
}

// Names the fast lanes of this process apart.
std::atomic<unsigned> g_fastLanes{0};

}  // namespace

// One client: a reader thread taking requests, and the handles it opened on the bus; once the client asks
// for it, a second thread serving the fast lane (binary transfers over shared memory).
class PipeServer::Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(PipeServer& server, HANDLE pipe)
        : server_(server), channel_(pipe), ended_(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~Connection() { ::CloseHandle(ended_); }

    void start() { thread_ = std::thread(&Connection::run, this); }

    // Closing the channel ends the reader's wait for a line; run() then does the clean-up, and the
    // join waits until that is complete.
    void stop()
    {
        channel_.close();
        if (thread_.joinable()) thread_.join();
    }

    // The client went away and the reader ended; stop() then only joins it.
    bool finished() const { return finished_; }

private:
    // Passes the bus's callbacks for one handle to the client. Each callback first tries the fast
    // lane, which yields a writer only on the fast thread during a request; otherwise the event
    // goes out as an "E" line. The bus holds a raw pointer to the sink, so it must outlive the
    // open handle.
    class Sink : public hidseam::HandleSink {
    public:
        Sink(Connection& connection, uint64_t id) : connection_(connection), id_(id) {}
        void onInputReport(const hidseam::Bytes& report) override
        {
            if (hidseam::pipe::FrameWriter* fast = connection_.fastEventWriter()) {
                fast->u8(static_cast<uint8_t>(FastEvent::Input));
                fast->u64(id_);
                fast->bytes(report);
                return;
            }
            connection_.sendEvent("E input " + std::to_string(id_) + " " + toHex(report));
        }
        void onWriteDone(uint64_t token, uint32_t error) override
        {
            if (hidseam::pipe::FrameWriter* fast = connection_.fastEventWriter()) {
                fast->u8(static_cast<uint8_t>(FastEvent::WriteDone));
                fast->u64(id_);
                fast->u64(token);
                fast->u32(error);
                return;
            }
            connection_.sendEvent("E wdone " + std::to_string(id_) + " " + std::to_string(token) + " " +
                                  std::to_string(error));
        }
        void onUnplugged() override
        {
            if (hidseam::pipe::FrameWriter* fast = connection_.fastEventWriter()) {
                fast->u8(static_cast<uint8_t>(FastEvent::Unplug));
                fast->u64(id_);
                return;
            }
            connection_.sendEvent("E unplug " + std::to_string(id_));
        }
        // The bus assigns the id inside open(), which already needs the sink, so the id can only
        // be filled in afterwards.
        void setId(uint64_t id) { id_ = id; }

    private:
        Connection& connection_;
        uint64_t id_;
    };

    // Events the bus raises while this connection's reader handles a request (a write's completion and the
    // device's reply) leave with the request's answer in one transfer; those of other threads (delayed
    // replies, timers) leave at once.
    void sendEvent(const std::string& line)
    {
        // Only the reader thread passes this test, so outbox_ needs no lock.
        if (::GetCurrentThreadId() == readerThreadId_) {
            outbox_ += line;
            outbox_ += '\n';
        } else {
            channel_.writeLine(line);
        }
    }

    // The same for the fast lane: events raised while its thread handles a request go in the answer.
    hidseam::pipe::FrameWriter* fastEventWriter()
    {
        // The thread check comes first, so fastEvents_ is not touched from other threads. Null
        // sends the caller to the text pipe.
        return ::GetCurrentThreadId() == fastThreadId_ ? fastEvents_.get() : nullptr;
    }

    // Reads lines of the form "number verb arguments" until the client leaves or the server stops,
    // then tears the connection down. Lines with fewer than two tokens are dropped without an
    // answer.
    void run()
    {
        readerThreadId_ = ::GetCurrentThreadId();
        std::string line;
        while (channel_.readLine(line, server_.stop_)) {
            const std::vector<std::string> t = splitTokens(line);
            if (t.size() < 2) continue;
            std::string answer;
            uint32_t error = 0;
            try {
                error = handle(t, line, answer);
            } catch (const std::exception&) {
                // Reached when std::stoul or std::stoull rejects a malformed number; the client
                // gets an error and the connection lives on.
                error = ERROR_INVALID_PARAMETER;
            }
            // Request number 0 asks for no answer, though its events are still sent. Events were
            // appended during handle(), so they precede the answer: "E wdone 3 12 0", then "R 7
            // 0".
            if (t[0] != "0") outbox_ += "R " + t[0] + " " + std::to_string(error) + (answer.empty() ? "" : " " + answer) + "\n";
            if (!outbox_.empty()) channel_.writeLines(outbox_);
            outbox_.clear();
        }
        readerThreadId_ = 0;
        ::SetEvent(ended_);
        // ended_ is set before this join, since the fast thread waits on it and would otherwise
        // not return. Joining before the sinks are released keeps that thread from using or
        // opening handles during the clean-up.
        if (fastThread_.joinable()) fastThread_.join();
        {
            std::lock_guard<std::mutex> lock(sinksMutex_);
            // Handles the client left open are closed on the bus before their sinks are destroyed.
            for (auto& [id, sink] : sinks_) server_.bus_->close(id);
            sinks_.clear();
        }
        channel_.close();
        // Set last, so a join made after finished() returns true has almost nothing left to wait
        // for.
        finished_ = true;
    }

    // Limits a client to handles opened on its own connection, even if it guesses another client's
    // id.
    bool owns(uint64_t id)
    {
        std::lock_guard<std::mutex> lock(sinksMutex_);
        return sinks_.count(id) != 0;
    }

    // The client's request for the fast lane: its name, or an error when it cannot be made.
    uint32_t openFastLane(std::string& answer)
    {
        // One lane per connection; after a failed creation fast_ is still null, so the client may
        // ask again.
        if (fast_) return ERROR_ALREADY_EXISTS;
        // Process id plus counter keep names distinct between simulators and between connections,
        // as in simhid-fast-4321-1.
        const std::wstring name = L"Local\\simhid-fast-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(++g_fastLanes);
        fast_ = hidseam::pipe::SharedChannel::create(name);
        if (!fast_) return ::GetLastError() != 0 ? ::GetLastError() : static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY);
        // Started only once fast_ is set, because the thread uses it at once.
        fastThread_ = std::thread(&Connection::serveFastLane, this);
        answer = toUtf8(name);
        return 0;
    }

    // Handles one request at a time. The reply is the 32-bit error, the payload, then the events
    // raised during the request, so here events follow the answer, unlike on the pipe.
    void serveFastLane()
    {
        fastThreadId_ = ::GetCurrentThreadId();
        std::vector<uint8_t> request, answer, events;
        while (fast_->waitRequest(request, ended_)) {
            fastEvents_ = std::make_unique<hidseam::pipe::FrameWriter>(events);
            hidseam::Bytes payload;
            // Stays in place if handleFast() throws, so the client still gets a reply.
            uint32_t error = ERROR_INVALID_PARAMETER;
            try {
                error = handleFast(request, payload);
            } catch (const std::exception&) {
            }
            // Ends the collecting; an event raised on this thread from here on would go out as
            // text.
            fastEvents_.reset();
            hidseam::pipe::FrameWriter out(answer);
            out.u32(error);
            out.bytes(payload);
            answer.insert(answer.end(), events.begin(), events.end());
            fast_->answer(answer);
        }
        fastThreadId_ = 0;
    }

    // A text request over the fast lane: its number is left out; the payload becomes the answer's text.
    uint32_t handleFastText(hidseam::Bytes& payload)
    {
        // Adds a dummy request number so that handle() finds the verb at t[1]: "close 5" becomes
        // "1 close 5". The number is not sent back.
        const std::string line = "1 " + std::string(payload.begin(), payload.end());
        payload.clear();
        const std::vector<std::string> t = splitTokens(line);
        // Writes and the lane itself have their own forms.
        if (t.size() < 2 || t[1] == "write" || t[1] == "fast") return ERROR_INVALID_PARAMETER;
        std::string answer;
        const uint32_t error = handle(t, line, answer);
        payload.assign(answer.begin(), answer.end());
        return error;
    }

    // One binary request of the fast lane: the same work as its text form.
    uint32_t handleFast(const std::vector<uint8_t>& request, hidseam::Bytes& payload)
    {
        hidseam::pipe::FrameReader in(request);
        uint8_t verb = 0;
        uint64_t id = 0, token = 0;
        if (!in.u8(verb) || !in.u64(id)) return ERROR_INVALID_PARAMETER;
        if (verb == static_cast<uint8_t>(FastVerb::Write) && !in.u64(token)) return ERROR_INVALID_PARAMETER;
        if (!in.bytes(payload) || !in.atEnd()) return ERROR_INVALID_PARAMETER;
        if (verb == static_cast<uint8_t>(FastVerb::Text)) return handleFastText(payload);
        // Checked after the text verb, which carries its id inside the text and is checked in
        // handle().
        if (!owns(id)) return ERROR_INVALID_HANDLE;
        SimBus& bus = *server_.bus_;
        switch (static_cast<FastVerb>(verb)) {
        case FastVerb::Write:
            // The 0 returned only means the write was handed over; its result arrives as a
            // WriteDone event with the same token.
            bus.write(id, token, payload);
            payload.clear();
            return 0;
        case FastVerb::GetFeature: return bus.getFeature(id, payload);
        case FastVerb::GetInput: return bus.getInputReport(id, payload);
        case FastVerb::SetFeature: {
            const uint32_t error = bus.setFeature(id, payload);
            payload.clear();
            return error;
        }
        case FastVerb::SetOutput: {
            const uint32_t error = bus.setOutputReport(id, payload);
            payload.clear();
            return error;
        }
        case FastVerb::Text: break;  // handled above
        }
        return ERROR_INVALID_PARAMETER;
    }

    // Runs one text request for the reader or the fast thread. t[0] is the number and t[1] the
    // verb, and line is kept because control commands and paths are cut from it whole. The result
    // is a Windows error code, with answer filled on success. Verbs that need no handle come
    // first, then open, then those that work on a handle.
    uint32_t handle(const std::vector<std::string>& t, const std::string& line, std::string& answer)
    {
        SimBus& bus = *server_.bus_;
        const std::string& verb = t[1];
        if (verb == "hello") {
            answer = "simhid " + std::to_string(kProtocolVersion);
            return 0;
        }
        if (verb == "list") {
            const auto paths = bus.listInterfaces();
            answer = std::to_string(paths.size());
            for (const auto& p : paths) answer += " " + toUtf8(p);
            return 0;
        }
        if (verb == "fast") return openFastLane(answer);
        if (verb == "ctl") {
            const size_t at = line.find(" ctl");
            // Skips the 5 characters of " ctl ". The clamp covers a bare "7 ctl": at is 1, and 6
            // would lie beyond the length 5, where substr throws; it yields an empty command
            // instead.
            const std::string command = at == std::string::npos ? "" : line.substr(at + 5 > line.size() ? line.size() : at + 5);
            std::string result;
            if (command == "quit") {
                result = "ok quitting";
                ::SetEvent(server_.quit_);
            } else {
                result = bus.control(command);
            }
            answer = encodeText(result);
            return 0;
        }
        if (t.size() < 3) return ERROR_INVALID_PARAMETER;
        if (verb == "open" && t.size() >= 4) {
            const uint32_t access = static_cast<uint32_t>(std::stoul(t[2], nullptr, 16));
            // Takes the rest of the line, so a path with spaces stays in one piece. In "3 open
            // c0000000 path" the access value starts at 7, and 7 + 8 + 1 = 16 is where the path
            // begins.
            const size_t at = line.find(t[2], line.find(" open ")) + t[2].size() + 1;
            // Must exist before open(), which takes its address; if open() fails, the unique_ptr
            // frees it on return.
            auto sink = std::make_unique<Sink>(*this, 0);
            uint64_t id = 0;
            hidseam::InterfaceDescription d;
            const uint32_t error = bus.open(fromUtf8(line.substr(at)), access, sink.get(), &id, &d);
            if (error != 0) return error;
            sink->setId(id);
            std::lock_guard<std::mutex> lock(sinksMutex_);
            sinks_[id] = std::move(sink);
            answer = std::to_string(id) + " " + describeText(d);
            return 0;
        }
        const uint64_t id = std::stoull(t[2]);
        if (!owns(id)) return ERROR_INVALID_HANDLE;
        if (verb == "close") {
            // The bus lets go of the handle before the sink it points to is erased.
            bus.close(id);
            std::lock_guard<std::mutex> lock(sinksMutex_);
            sinks_.erase(id);
            return 0;
        }
        if (verb == "describe") {
            hidseam::InterfaceDescription d;
            const uint32_t error = bus.describe(id, &d);
            if (error == 0) answer = describeText(d);
            return error;
        }
        hidseam::Bytes bytes;
        const std::string& last = t.back();
        // For the remaining verbs the last token is the report in hex.
        if (!fromHex(last, bytes)) return ERROR_INVALID_PARAMETER;
        if (verb == "write" && t.size() >= 5) {
            bus.write(id, std::stoull(t[3]), bytes);
            return 0;
        }
        // Stands for an unknown verb, or a write with fewer than five tokens. The set verbs return
        // directly, as they have no data to send back.
        uint32_t error = ERROR_INVALID_PARAMETER;
        if (verb == "getfeature") error = bus.getFeature(id, bytes);
        else if (verb == "getinput") error = bus.getInputReport(id, bytes);
        else if (verb == "setfeature") return bus.setFeature(id, bytes);
        else if (verb == "setoutput") return bus.setOutputReport(id, bytes);
        if (error == 0) answer = toHex(bytes);
        return error;
    }

    PipeServer& server_;
    LineChannel channel_;
    std::thread thread_;
    HANDLE ended_;  // set when the reader ends: the fast lane's thread ends with it
    // Guards sinks_, which both the reader and the fast thread look up and change.
    std::mutex sinksMutex_;
    std::map<uint64_t, std::unique_ptr<Sink>> sinks_;
    std::atomic<bool> finished_{false};
    std::atomic<DWORD> readerThreadId_{0};
    std::string outbox_;  // reader thread only
    std::unique_ptr<hidseam::pipe::SharedChannel> fast_;  // made by the reader, then used by the fast thread
    std::thread fastThread_;
    std::atomic<DWORD> fastThreadId_{0};
    std::unique_ptr<hidseam::pipe::FrameWriter> fastEvents_;  // fast thread only, while it handles a request
};

// Both events are manual-reset: stop_ has to release the accept thread and all readers, not just
// the first waiter.
PipeServer::PipeServer(std::shared_ptr<SimBus> bus, std::wstring pipeName)
    : bus_(std::move(bus)), name_(std::move(pipeName)), stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      quit_(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

// The threads wait on stop_, so they are joined before the handles are closed.
PipeServer::~PipeServer()
{
    stop();
    ::CloseHandle(stop_);
    ::CloseHandle(quit_);
}

// The first-instance flag makes creation fail if the pipe name is already in use; later instances
// must leave it out, as the name is then ours. Overlapped mode lets a wait for a client be broken
// off by stop_.
HANDLE PipeServer::createInstance(bool first)
{
    return ::CreateNamedPipeW(name_.c_str(),
                              PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                              PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                              PIPE_UNLIMITED_INSTANCES, 65536, 65536, 0, nullptr);
}

bool PipeServer::start()
{
    // Created here and not on the thread, so that the caller learns at once whether the name could
    // be taken.
    HANDLE first = createInstance(true);
    if (first == INVALID_HANDLE_VALUE) return false;
    acceptThread_ = std::thread(&PipeServer::acceptLoop, this, first);
    return true;
}

void PipeServer::stop()
{
    ::SetEvent(stop_);
    // Once the accept thread is gone no connection can be added, so the list taken below is
    // complete. A second call, as from the destructor, finds nothing left to do.
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::shared_ptr<Connection>> connections;
    {
        std::lock_guard<std::mutex> lock(connectionsMutex_);
        connections.swap(connections_);
    }
    for (auto& c : connections) c->stop();
}

// Owns the instance passed in and keeps one waiting for the next client; it ends on stop_ or when
// no new instance can be created.
void PipeServer::acceptLoop(HANDLE instance)
{
    HANDLE connected = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    while (instance != INVALID_HANDLE_VALUE) {
        OVERLAPPED ov{};
        ov.hEvent = connected;
        ::ResetEvent(connected);
        bool ok = ::ConnectNamedPipe(instance, &ov) != FALSE;
        if (!ok) {
            const DWORD error = ::GetLastError();
            // The client connected between the creation of the instance and this call, which
            // counts as success.
            if (error == ERROR_PIPE_CONNECTED) {
                ok = true;
            } else if (error == ERROR_IO_PENDING) {
                HANDLE waits[2] = {connected, stop_};
                if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
                    ::CancelIoEx(instance, &ov);
                    // The cancelled operation still refers to ov on this stack, so wait for it to
                    // finish before leaving.
                    DWORD ignored = 0;
                    ::GetOverlappedResult(instance, &ov, &ignored, TRUE);
                    ::CloseHandle(instance);
                    break;
                }
                DWORD ignored = 0;
                ok = ::GetOverlappedResult(instance, &ov, &ignored, FALSE) != FALSE;
            }
        }
        if (ok) {
            // From here the handle belongs to the connection; the loop closes it only when
            // connecting failed.
            auto connection = std::make_shared<Connection>(*this, instance);
            // Every control command comes on a connection of its own: drop the ended ones here, so that their
            // threads and pipe handles do not pile up while the simulator runs.
            std::vector<std::shared_ptr<Connection>> ended;
            {
                std::lock_guard<std::mutex> lock(connectionsMutex_);
                auto firstEnded = std::stable_partition(connections_.begin(), connections_.end(),
                                                        [](const auto& c) { return !c->finished(); });
                ended.assign(firstEnded, connections_.end());
                connections_.erase(firstEnded, connections_.end());
                connections_.push_back(connection);
            }
            // Joined outside the lock, so that connectionsMutex_ is not held while waiting for a
            // thread.
            for (auto& c : ended) c->stop();
            // stop() joins this thread before it takes the list, so it does not meet a connection
            // that is listed but not yet started.
            connection->start();
        } else {
            ::CloseHandle(instance);
        }
        instance = createInstance(false);
    }
    ::CloseHandle(connected);
}

}  // namespace sim
