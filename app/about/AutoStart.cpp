/*
 * Keeps the program's Run value and its copy in the settings file in step. Set changes the
 * registry through WriteRunKey and InitCheck only looks at it; both then pass the resulting state
 * to SaveSettingBool, so the file follows the registry and is not read to decide the state. Both
 * use the 64-bit registry view, so that they look at the same value.
 */
#include "app/about/AutoStart.h"

#include "app/log/AppLog.h"
#include "link/TextConvert.h"
#include "link/UserJsonFile.h"

#include <vector>

namespace autostart {

namespace {

constexpr const char* kSettingKey = "run_on_windows_startup";

// Doubles the buffer until the path fits, for example from 260 to 520 characters; an empty string
// means that the call failed.
std::wstring ProgramPath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::wstring();
        // A cut-off path is reported with a length equal to the buffer size, so only a smaller
        // length proves that the path is complete.
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);  // a path longer than MAX_PATH
    }
}

}  // namespace

std::wstring RunValueFor(const std::wstring& programPath) { return L"\"" + programPath + L"\""; }

LONG WriteRunKey(bool enable, const wchar_t* keyPath, REGSAM view)
{
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_ALL_ACCESS | view, &key);
    WriteLogFormat("Software Setting>RegOpenKeyEx>dwRet %d ", static_cast<int>(opened));
    if (opened != ERROR_SUCCESS) {
        WriteLogFormat("Software Setting>RegOpenKeyEx>GetLastError %d ", static_cast<int>(GetLastError()));
        return opened;
    }
    WriteLog("Software Setting>RegOpenKeyEx SUCCESS");
    LONG result = ERROR_SUCCESS;
    if (enable) {
        const std::wstring value = RunValueFor(ProgramPath());
        // The size is in bytes and counts the terminating null: C:\a.exe has 8 characters, 10 with
        // quotes, so (10 + 1) * 2 = 22 bytes.
        result = RegSetValueExW(key, kRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        // The value must be there now: read it back.
        if (result == ERROR_SUCCESS) result = RegQueryValueExW(key, kRunValueName, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_SUCCESS) {
            WriteLog("Software Setting>RegSetValueEx SUCCESS");
        } else {
            WriteLog("Software Setting>RegSetValueEx Error");
            WriteLogFormat("Software Setting>RegSetValueEx>GetLastError %d ", static_cast<int>(GetLastError()));
        }
    } else {
        // A value that does not exist gives ERROR_FILE_NOT_FOUND here; it is returned as it is,
        // and Set decides that this counts as done.
        result = RegDeleteValueW(key, kRunValueName);
        if (result == ERROR_SUCCESS) {
            WriteLog("Software Setting>RegDeleteValue SUCCESS");
        } else {
            WriteLog("Software Setting>RegDeleteValue Error");
            WriteLogFormat("Software Setting>RegDeleteValue>GetLastError %d ", static_cast<int>(GetLastError()));
        }
        WriteLogFormat("Software Setting>PRODUCT_NAME %s", WideToUtf8(kRunValueName).c_str());
    }
    RegFlushKey(key);
    RegCloseKey(key);
    return result;
}

bool SaveSettingBool(const char* key, bool value)
{
    // The file name is appended directly, so the folder has to end with a separator. An empty
    // folder is passed on as an empty path.
    const std::wstring folder = GetAppDataPath();
    return SaveSettingBool(folder.empty() ? std::wstring() : folder + L"Setting.json", key, value);
}

bool SaveSettingBool(const std::wstring& path, const char* key, bool value)
{
    const UserJsonDocument stored = ReadUserJsonFile(path.c_str());
    // Already stored: every device page checks the start-up entry at start.
    if (stored.state == UserFileState::Ok && stored.value[key].isBool() && stored.value[key].asBool() == value)
        return true;
    // The file's other keys stay; one that cannot be read stays as it is, and the user hears of it.
    return UpdateUserJsonFile(path.c_str(), [&](Json::Value& document) { document[key] = value; });
}

bool InitCheck()
{
    HKEY key = nullptr;
    LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key);
    // Only the value's presence matters, whatever its length.
    if (result == ERROR_SUCCESS) result = RegQueryValueExW(key, kRunValueName, nullptr, nullptr, nullptr, nullptr);
    // The key is still null when opening failed, and then there is nothing to close.
    if (key != nullptr) RegCloseKey(key);
    const bool set = result == ERROR_SUCCESS;
    // An absent value is logged here too, as error 2, although it only means that start-up is off.
    if (!set) WriteLogFormat("Software Setting>Init RegQueryValueEx Error %d ", static_cast<int>(result));
    SaveSettingBool(kSettingKey, set);
    return set;
}

bool Set(bool enable)
{
    const LONG result = WriteRunKey(enable, kRunKeyPath, KEY_WOW64_64KEY);
    // Removing a value that is not there leaves the program off the start-up list, as asked.
    const bool done = result == ERROR_SUCCESS || (!enable && result == ERROR_FILE_NOT_FOUND);
    // Disabling with no value present gives error 2, so done is true and now is false.
    const bool now = done ? enable : !enable;
    SaveSettingBool(kSettingKey, now);
    return now;
}

}  // namespace autostart
