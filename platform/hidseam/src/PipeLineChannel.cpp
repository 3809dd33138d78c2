#define HIDSEAM_IMPLEMENTATION
#include "hidseam/PipeLineChannel.h"

namespace hidseam::pipe {

LineChannel::LineChannel(HANDLE pipe)
    : pipe_(pipe),
      readEvent_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      writeEvent_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      closeEvent_(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

LineChannel::~LineChannel()
{
    close();
    ::CloseHandle(pipe_);
    ::CloseHandle(readEvent_);
    ::CloseHandle(writeEvent_);
    ::CloseHandle(closeEvent_);
}

void LineChannel::close()
{
    closed_ = true;
    // The event also ends a transfer issued just after the cancel below, which the cancel cannot reach.
    ::SetEvent(closeEvent_);
    ::CancelIoEx(pipe_, nullptr);
    ::DisconnectNamedPipe(pipe_);  // server end; fails harmlessly on a client end
}

bool LineChannel::finish(OVERLAPPED& ov, DWORD& done, HANDLE stop)
{
    HANDLE waits[3] = {ov.hEvent, closeEvent_, stop};
    if (::WaitForMultipleObjects(stop ? 3 : 2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        ::CancelIoEx(pipe_, &ov);
        ::GetOverlappedResult(pipe_, &ov, &done, TRUE);
        return false;
    }
    return ::GetOverlappedResult(pipe_, &ov, &done, FALSE) != FALSE;
}

bool LineChannel::readLine(std::string& line, HANDLE stop)
{
    for (;;) {
        const size_t newline = pending_.find('\n');
        if (newline != std::string::npos) {
            line = pending_.substr(0, newline);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            pending_.erase(0, newline + 1);
            return true;
        }
        if (closed_) return false;
        char buffer[16384];
        // ReadFile resets the event itself when the transfer starts.
        OVERLAPPED ov{};
        ov.hEvent = readEvent_;
        DWORD got = 0;
        if (!::ReadFile(pipe_, buffer, sizeof buffer, &got, &ov)) {
            if (::GetLastError() != ERROR_IO_PENDING || !finish(ov, got, stop)) return false;
        }
        pending_.append(buffer, got);
    }
}

bool LineChannel::writeLine(const std::string& line)
{
    return writeLines(line + '\n');
}

bool LineChannel::writeLines(const std::string& data)
{
    std::lock_guard<std::mutex> lock(writeMutex_);
    if (closed_ || !writeEvent_) return false;
    // One event for every write (WriteFile resets it when a transfer starts): a write costs no event of its own.
    OVERLAPPED ov{};
    ov.hEvent = writeEvent_;
    size_t sent = 0;
    bool ok = true;
    while (ok && sent < data.size()) {
        DWORD done = 0;
        if (!::WriteFile(pipe_, data.data() + sent, static_cast<DWORD>(data.size() - sent), &done, &ov)) {
            if (::GetLastError() != ERROR_IO_PENDING || !finish(ov, done, nullptr)) ok = false;
        }
        sent += done;
        if (ok && done == 0) ok = false;
    }
    return ok;
}

}  // namespace hidseam::pipe
