// A log subject whose line is written only when its text differs from the line it wrote last: a value read
// every half second then leaves one line per change instead of one per read.
#pragma once

#include <string>

class LogOnChange {
public:
    // Formats the line like WriteLogFormat with one int; writes it unless it equals the last one written.
    // True when the line was written.
    bool Write(const char* format, int value);

private:
    std::string m_last;
};
