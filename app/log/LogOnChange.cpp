/*
 * Logs a formatted line only when it differs from the last; that starts empty, so an empty first
 * line is skipped.
 */
#include "app/log/LogOnChange.h"

#include "app/log/AppLog.h"

#include <cstdio>

bool LogOnChange::Write(const char* format, int value)
{
    char line[1024];
    const int written = std::snprintf(line, sizeof(line), format, value);
    if (written < 0)
        line[0] = '\0';
    if (m_last == line)
        return false;
    m_last = line;
    WriteLog(line);
    return true;
}
