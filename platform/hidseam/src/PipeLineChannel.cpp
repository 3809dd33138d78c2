#define HIDSEAM_IMPLEMENTATION
#include "hidseam/PipeLineChannel.h"

namespace hidseam::pipe {

LineChannel::LineChannel(HANDLE pipe) : pipe_(pipe), readEvent_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

LineChannel::~LineChannel()
{
    close();
    ::CloseHandle(pipe_);
    ::CloseHandle(readEvent_);
}

void LineChannel::close()
{
    closed_ = true;
    ::CancelIoEx(pipe_, nullptr);
    ::DisconnectNamedPipe(pipe_);  // server end; fails harmlessly on a client end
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
        OVERLAPPED ov{};
        ov.hEvent = readEvent_;
        ::ResetEvent(readEvent_);
        DWORD got = 0;
        if (!::ReadFile(pipe_, buffer, sizeof buffer, &got, &ov)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_MORE_DATA) {
                // Byte-mode pipes do not report this; treat as data.
            } else if (error != ERROR_IO_PENDING) {
                return false;
            } else {
                HANDLE waits[2] = {readEvent_, stop};
                const DWORD which = ::WaitForMultipleObjects(stop ? 2 : 1, waits, FALSE, INFINITE);
                if (which != WAIT_OBJECT_0) {
                    ::CancelIoEx(pipe_, &ov);
                    ::GetOverlappedResult(pipe_, &ov, &got, TRUE);
                    return false;
                }
                if (!::GetOverlappedResult(pipe_, &ov, &got, FALSE)) return false;
            }
        }
        if (got == 0) continue;
        pending_.append(buffer, got);
    }
}

bool LineChannel::writeLine(const std::string& line)
{
    std::lock_guard<std::mutex> lock(writeMutex_);
    if (closed_) return false;
    std::string data = line;
    data += '\n';
    OVERLAPPED ov{};
    ov.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    size_t sent = 0;
    bool ok = true;
    while (ok && sent < data.size()) {
        DWORD done = 0;
        ::ResetEvent(ov.hEvent);
        if (!::WriteFile(pipe_, data.data() + sent, static_cast<DWORD>(data.size() - sent), &done, &ov)) {
            if (::GetLastError() != ERROR_IO_PENDING || !::GetOverlappedResult(pipe_, &ov, &done, TRUE)) ok = false;
        }
        sent += done;
        if (ok && done == 0) ok = false;
    }
    ::CloseHandle(ov.hEvent);
    return ok;
}

}  // namespace hidseam::pipe
