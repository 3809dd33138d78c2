#include "ProfileFiles.h"

#include "link/JsonFile.h"
#include "link/TextConvert.h"

namespace e2e {

std::wstring SelectedProfilePath(const std::wstring& folder)
{
    const Json::Value list = ReadJsonFile((folder + L"ProfileList.ini").c_str());
    const Json::Value& entries = list["profilelist"];
    const Json::Value& selected = list["profileselect"];
    if (!entries.isArray() || !selected.isInt()) return std::wstring();
    const int index = selected.asInt();
    if (index < 0 || index >= static_cast<int>(entries.size())) return std::wstring();
    const Json::Value& uuid = entries[index]["profileUUID"];
    if (!uuid.isString() || uuid.asString().empty()) return std::wstring();
    return folder + Utf8ToWide(uuid.asString()) + L".Json";
}

}  // namespace e2e
