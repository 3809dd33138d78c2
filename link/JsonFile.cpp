#include "link/JsonFile.h"

#include "link/AtomicFile.h"
#include "link/DebugOutput.h"
#include "link/JsonEscape.h"
#include "link/StyledJsonWriter.h"

#include <windows.h>

#include <cstring>
#include <exception>

namespace {

// Larger files are not the program's own; refusing them keeps a 32-bit
// process from exhausting its address space on a stray file.
constexpr LONGLONG kMaxFileSize = 256LL * 1024 * 1024;

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

const wchar_t kOpenResultFormat[] = L"readjsonFile \u9519\u8BEF\u5417\uFF1A\uFF1A%d\n";  // "readjsonFile 错误吗：：%d\n"

bool IsMissingError(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
           error == ERROR_BAD_NETPATH;
}

// Reads the whole file; text is cut at its first zero byte.
JsonReadStatus ReadWholeFile(const wchar_t* path, std::string& text, bool logOpenResult)
{
    text.clear();
    HANDLE file = INVALID_HANDLE_VALUE;
    if (path != nullptr && *path != L'\0') {
        file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    } else {
        SetLastError(ERROR_FILE_NOT_FOUND);
    }
    const DWORD openError = GetLastError();
    if (logOpenResult)
        DebugOutputFormat(kOpenResultFormat, static_cast<int>(openError));
    if (file == INVALID_HANDLE_VALUE)
        return IsMissingError(openError) ? JsonReadStatus::Missing : JsonReadStatus::Unreadable;

    JsonReadStatus status = JsonReadStatus::Unreadable;
    LARGE_INTEGER size;
    if (GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart <= kMaxFileSize) {
        std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
        size_t done = 0;
        while (done < bytes.size()) {
            DWORD read = 0;
            if (!ReadFile(file, &bytes[done], static_cast<DWORD>(bytes.size() - done), &read, nullptr) || read == 0)
                break;
            done += read;
        }
        if (done == bytes.size()) {
            bytes.resize(std::strlen(bytes.c_str()));
            text.swap(bytes);
            status = JsonReadStatus::Ok;
        }
    }
    CloseHandle(file);
    return status;
}

}  // namespace

std::string ReadFileText(const wchar_t* path)
{
    std::string text;
    ReadWholeFile(path, text, false);
    return text;
}

namespace {

// What a file of each kind may hold, far above anything the program writes (a profile is about 20 KB and
// a few thousand values). A larger file is no file of ours: parsing it would hold the window for seconds or
// minutes, so it is refused as damaged before it is parsed.
struct JsonLimits {
    size_t bytes;
    size_t values;
};

constexpr JsonLimits kProfileLimits = {2 * 1024 * 1024, 100000};
constexpr JsonLimits kListLimits = {1024 * 1024, 50000};
constexpr JsonLimits kOtherLimits = {8 * 1024 * 1024, 200000};

bool EndsWithNoCase(const std::wstring& text, const wchar_t* tail)
{
    const size_t length = wcslen(tail);
    return text.size() >= length && _wcsicmp(text.c_str() + text.size() - length, tail) == 0;
}

// Profiles ("*.Json") and the lists beside them (profile list, macro lists, custom light list) have
// limits of their own, and so has the skin choice "main.ini" (two short keys); every other file the wide ones.
JsonLimits LimitsFor(const wchar_t* path)
{
    const std::wstring name = path != nullptr ? path : L"";
    if (EndsWithNoCase(name, L".json") && !EndsWithNoCase(name, L"AudioFile.json")) return kProfileLimits;
    if (EndsWithNoCase(name, L"ProfileList.ini") || EndsWithNoCase(name, L"macro.config") ||
        EndsWithNoCase(name, L"obrec_light.config") ||  // "macro.config": "obrec_macro.config" too
        EndsWithNoCase(name, L"\\main.ini"))
        return kListLimits;
    return kOtherLimits;
}

// The number of values the text would give: every comma and every opening bracket outside strings starts
// one more. Counted in one pass, before any parsing.
size_t CountValues(const std::string& text)
{
    size_t values = 1;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ',' || c == '[' || c == '{') {
            ++values;
        }
    }
    return values;
}

bool WithinLimits(const wchar_t* path, const std::string& text)
{
    const JsonLimits limits = LimitsFor(path);
    return text.size() <= limits.bytes && CountValues(text) <= limits.values;
}

// False for text that is not JSON. The reader throws for some of it (nesting
// deeper than it allows); that is a damaged file like any other.
bool ParseJsonText(const std::string& text, Json::Value& root)
{
    try {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Json::Reader reader;
        if (reader.parse(ApplyEscapeRule(text), root, true))
            return true;
#pragma GCC diagnostic pop
    } catch (const std::exception& error) {
        const std::string reason = error.what();
        DebugOutput((L"JSON text rejected: " + std::wstring(reason.begin(), reason.end())).c_str());
    }
    root = Json::Value();
    return false;
}

}  // namespace

size_t UserFileByteLimit(const wchar_t* path)
{
    return LimitsFor(path).bytes;
}

Json::Value ReadJsonFile(const wchar_t* path, JsonReadStatus* status)
{
    std::string text;
    JsonReadStatus result = ReadWholeFile(path, text, true);
    // Editors may save UTF-8 with a byte-order mark; the text after it is the document.
    if (text.compare(0, sizeof(kUtf8ByteOrderMark) - 1, kUtf8ByteOrderMark) == 0)
        text.erase(0, sizeof(kUtf8ByteOrderMark) - 1);
    Json::Value root;
    if (text.empty()) {
        DebugOutput(path);
        if (result == JsonReadStatus::Ok)
            result = JsonReadStatus::Invalid;
    } else if (!WithinLimits(path, text)) {
        DebugOutput((std::wstring(L"file too large for its kind: ") + (path != nullptr ? path : L"")).c_str());
        result = JsonReadStatus::Invalid;
    } else if (!ParseJsonText(text, root)) {
        result = JsonReadStatus::Invalid;
    }
    if (status != nullptr)
        *status = result;
    return root;
}

bool WriteJsonFile(const wchar_t* path, const Json::Value& value)
{
    // Styled text, one more newline, and CR LF line ends as a text-mode
    // stream would write them.
    const std::string styled = StyledJsonText(value) + "\n";
    std::string bytes;
    bytes.reserve(styled.size() + styled.size() / 8);
    for (const char c : styled) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return ReplaceFileContents(path, bytes);
}
