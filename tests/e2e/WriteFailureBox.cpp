/*
 * Finds a message box by its window title and tells which message it shows by comparing its text
 * with the translations in the program's language files. The texts are read once before the
 * polling starts; each poll then looks the box up anew, so one that opens late or is replaced is
 * still found.
 */
#include "WriteFailureBox.h"

#include "SimulatorControl.h"

#include <algorithm>
#include <string>
#include <vector>

namespace e2e {

namespace {

// The text the box shows, as it answers WM_GETTEXT.
std::wstring BoxText(HWND box)
{
    wchar_t text[256] = {};
    DWORD_PTR length = 0;
    // The timeout keeps a hung program from blocking the test; the text then stays empty and
    // matches no translation.
    SendMessageTimeoutW(box, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &length);
    return text;
}

std::string ReadFileBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes(static_cast<size_t>(GetFileSize(file, nullptr)), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
    CloseHandle(file);
    // A failed read leaves zero bytes, so callers see it as an empty file.
    bytes.resize(read);
    return bytes;
}

// The shipped translations of a text key, from the program's language files.
std::vector<std::wstring> Translations(const char* key)
{
    std::vector<std::wstring> texts;
    wchar_t folder[MAX_PATH] = {};
    GetEnvironmentVariableW(L"KESTRO_DIST_DIR", folder, MAX_PATH);
    for (const wchar_t* file : {L"lan_en.xml", L"lan_cn.xml"}) {
        const std::string xml = ReadFileBytes(std::wstring(folder) + L"\\skin\\" + file);
        // The quote closing the id keeps message_text_7 from matching message_text_70.
        const std::string start = std::string("id=\"") + key + "\" value=\"";
        const size_t at = xml.find(start);
        if (at == std::string::npos) continue;
        const size_t from = at + start.size();
        const std::string value = xml.substr(from, xml.find('"', from) - from);
        // The explicit size leaves the terminator out of the count, so the string compares equal
        // to the box's text.
        const int length = MultiByteToWideChar(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), nullptr, 0);
        std::wstring wide(static_cast<size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), wide.data(), length);
        texts.push_back(wide);
    }
    return texts;
}

}  // namespace

HWND VisibleMessageBox()
{
    HWND box = FindWindowW(nullptr, L"msgwnd");
    return box != nullptr && IsWindowVisible(box) ? box : nullptr;
}

HWND WaitForWriteFailureBox(DWORD timeoutMs)
{
    const std::vector<std::wstring> texts = Translations("message_text_7");
    // Without a translation no box could match, so the wait is skipped.
    if (texts.empty()) return nullptr;
    HWND box = nullptr;
    const auto shown = [&] {
        box = VisibleMessageBox();
        return box != nullptr && std::find(texts.begin(), texts.end(), BoxText(box)) != texts.end();
    };
    // Looked for often: the box closes with its page when the device's presence check finds it gone.
    return WaitFor(shown, timeoutMs, 10) ? box : nullptr;
}

}  // namespace e2e
