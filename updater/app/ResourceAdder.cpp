/*
 * Finds the program's own path and folder and starts a separate tool from that folder with four
 * quoted paths. LaunchResourceAdder looks for the tool beside the program, builds its command line
 * through ResourceAdderParameters and hands both to the shell. No state is kept between calls, and
 * a tool that is absent is passed over silently.
 */
#include "app/ResourceAdder.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <vector>

namespace {

std::wstring ModulePath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    // A result as long as the buffer means the path was cut, so the buffer doubles, 260 to 520 and
    // on, until the path fits.
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::wstring();
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

// One command-line argument in double quotes; backslashes before a quote are doubled as the parser expects.
std::wstring Quote(const std::wstring& argument)
{
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t ch : argument) {
        if (ch == L'\\') {
            ++backslashes;
            continue;
        }
        // The doubled backslashes stand for themselves and the extra one escapes the quote: a\"b
        // becomes a\\\"b.
        if (ch == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += ch;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

}  // namespace

std::wstring GetModuleDirectory()
{
    std::wstring path = ModulePath();
    size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring ResourceAdderParameters(const std::wstring& programPath, const std::wstring& offerPath,
                                     const std::wstring& payloadPath, const std::wstring& deviceInfoPath)
{
    return Quote(programPath) + L" " + Quote(offerPath) + L" " + Quote(payloadPath) + L" " + Quote(deviceInfoPath);
}

void LaunchResourceAdder(const std::wstring& offerPath, const std::wstring& payloadPath,
                         const std::wstring& deviceInfoPath)
{
    const std::wstring tool = GetModuleDirectory() + L"kqd_resource_adder.exe";
    if (!PathFileExistsW(tool.c_str()))
        return;
    const std::wstring parameters = ResourceAdderParameters(ModulePath(), offerPath, payloadPath, deviceInfoPath);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = tool.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOW;
    ShellExecuteExW(&info);
}
