// One end of a byte-mode named pipe carrying text lines, with overlapped I/O so that one thread
// can block in readLine while others write.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

namespace hidseam::pipe {

class LineChannel {
public:
    explicit LineChannel(HANDLE pipe);  // takes ownership; the pipe must be opened for overlapped I/O
    ~LineChannel();
    LineChannel(const LineChannel&) = delete;
    LineChannel& operator=(const LineChannel&) = delete;

    // Blocks until a whole line arrives (without its '\n'); false when the pipe broke or `stop`
    // (optional) was signalled.
    bool readLine(std::string& line, HANDLE stop = nullptr);
    // Writes the line and '\n'; thread-safe. False when the pipe broke.
    bool writeLine(const std::string& line);
    // Writes text that holds whole lines, each with its '\n', in one transfer; thread-safe.
    bool writeLines(const std::string& lines);
    // Breaks the pipe: pending and later reads and writes fail.
    void close();
    // Signalled once close() has been called.
    HANDLE closedEvent() const { return closeEvent_; }

private:
    // Waits for an overlapped transfer; a close or `stop` cancels it. False when it failed or was cancelled.
    bool finish(OVERLAPPED& ov, DWORD& done, HANDLE stop);

    HANDLE pipe_;
    HANDLE readEvent_;
    HANDLE writeEvent_;  // used under writeMutex_
    HANDLE closeEvent_;  // set by close(), for a reader or writer that is waiting
    std::mutex writeMutex_;
    std::string pending_;
    std::atomic<bool> closed_{false};
};

}  // namespace hidseam::pipe
