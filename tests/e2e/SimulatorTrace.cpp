#include "SimulatorTrace.h"

#include "SimulatorControl.h"

#include <cstdlib>
#include <sstream>

namespace e2e {

int TraceEntry::Byte(size_t index) const
{
    if (2 * index + 2 > hex.size()) return -1;
    return static_cast<int>(std::strtol(hex.substr(2 * index, 2).c_str(), nullptr, 16));
}

bool TraceEntry::IsFrame(const char* eventName, int command) const
{
    return event == eventName && Byte(0) == 4 && Byte(3) == command;
}

TraceFollower::TraceFollower(std::wstring pipe, std::wstring device) : m_pipe(std::move(pipe)), m_device(std::move(device))
{
    // Sequence numbers go on after a clear: the first fetch starts where the record ended.
    Control(m_pipe, L"cleartrace");
}

bool TraceFollower::Fetch()
{
    std::string answer;
    if (!Control(m_pipe, L"trace after=" + std::to_wstring(m_after) + L" device=" + m_device, &answer)) return false;
    std::istringstream lines(answer.substr(answer.find(' ') == std::string::npos ? answer.size() : answer.find(' ') + 1));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        TraceEntry entry;
        std::string device, error;
        if (!(fields >> entry.sequence >> entry.ms >> device >> entry.interfaceIndex >> entry.event >> error >>
              entry.hex))
            continue;
        if (entry.hex == "-") entry.hex.clear();
        std::getline(fields >> std::ws, entry.note);
        m_after = entry.sequence;
        m_unread.push_back(std::move(entry));
    }
    return true;
}

bool TraceFollower::Next(const std::function<bool(const TraceEntry&)>& match, DWORD timeoutMs, TraceEntry* found)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        while (m_next < m_unread.size()) {
            const TraceEntry& entry = m_unread[m_next++];
            if (match(entry)) {
                if (found) *found = entry;
                return true;
            }
        }
        m_unread.clear();
        m_next = 0;
        if (GetTickCount64() > deadline) return false;
        Sleep(10);
        Fetch();
    }
}

namespace {

// A receiver answers only its link test with byte 3 = AA while its device is linked, and then with bytes 8 and
// 9 = FF; while the device is not, it answers every request but 01 and 30 so, and the link test with 00.
bool AnswersLinked(const TraceEntry& e, bool linked)
{
    return e.IsFrame("input", kLinkTest) && (e.Byte(8) == 0xFF) == linked;
}

}  // namespace

bool WaitForLinkedAnswer(TraceFollower& receiver, DWORD timeoutMs, TraceEntry* answer)
{
    return receiver.Next([](const TraceEntry& e) { return AnswersLinked(e, true); }, timeoutMs, answer);
}

bool WaitForNotLinkedAnswer(TraceFollower& receiver, DWORD timeoutMs, TraceEntry* answer)
{
    return receiver.Next([](const TraceEntry& e) { return AnswersLinked(e, false); }, timeoutMs, answer);
}

}  // namespace e2e
