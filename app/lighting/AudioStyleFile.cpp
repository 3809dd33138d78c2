/*
 * Loads, saves and resets the user's style file, with IsAudioFileDocument as the shape check on
 * every read or write of it. The default file is only read.
 */
#include "app/lighting/AudioStyleFile.h"

#include "app/lighting/AudioStyles.h"
#include "link/JsonFile.h"
#include "link/UserJsonFile.h"

namespace audiostylefile {

namespace {

Json::Value DeviceOf(const Json::Value& document)
{
    // JsonCpp rejects a member lookup on an array or a plain value, so anything but an object
    // gives null.
    return document.isObject() ? document["Device"] : Json::Value();
}

}  // namespace

Json::Value Load(const std::wstring& userPath, const std::wstring& defaultPath)
{
    const UserJsonDocument user = ReadUserJsonFileAndTell(userPath.c_str(), IsAudioFileDocument);
    if (user.state == UserFileState::Ok) return user.value["Device"];
    const Json::Value defaults = ReadJsonFile(defaultPath.c_str());
    // Seeds the user's file only when its state permits writing; the defaults are returned whether
    // or not that write succeeds.
    if (user.Writable() && !defaults.isNull()) WriteUserJsonFile(userPath.c_str(), defaults, IsAudioFileDocument);
    return DeviceOf(defaults);
}

bool Save(const std::wstring& userPath, const Json::Value& device)
{
    return UpdateUserJsonFile(
        userPath.c_str(), [&](Json::Value& file) { file["Device"] = device; }, IsAudioFileDocument);
}

bool Reset(const std::wstring& userPath, const std::wstring& defaultPath, Json::Value* device)
{
    const Json::Value defaults = ReadJsonFile(defaultPath.c_str());
    // Without a default file the user's styles are all there is: they stay.
    if (defaults.isNull()) return false;
    // The write comes first, so a failure leaves *device matching the file.
    if (!WriteUserJsonFile(userPath.c_str(), defaults, IsAudioFileDocument)) return false;
    *device = DeviceOf(defaults);
    return true;
}

}  // namespace audiostylefile
