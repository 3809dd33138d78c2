// The keyboard's macro upload: the macros its keys use, packed into one image and written with
// CMD_WRITE_MACROS. A failed exchange is reported, so the user learns the keyboard kept its old macros.
#include "devices/TolvarenKeyboardDevice.h"

#include "devices/ConfiguredWrite.h"
#include "devices/MacroUpload.h"
#include "devices/MacroUploadImage.h"

#include <cstring>

namespace {

bool Succeeded(int result) { return result == kCommandSuccess; }

}  // namespace

int CTolvarenKeyboardDevice::WriteMacros(std::vector<int> macroNumbers)
{
    DeviceCommandChannel& channel = m_commandChannel;
    const std::wstring folder = GetUserDataFolder();
    // A list that exists but cannot be used decides nothing: the keyboard keeps what it holds.
    Json::Value config;
    const macro_files::StoredFile list = ReadMacroListForUpload(folder, config);
    if (list == macro_files::StoredFile::NotUsable) return kRefusedUnusableFile;
    if (!macroNumbers.empty() && m_heldKeys.Any()) return RefuseUploadOverHeldMacros();

    const bool connected = channel.IsConnected();
    uint8_t info[kDeviceInfoBlockSize] = {};
    const bool infoRead = connected && Succeeded(channel.ReadDeviceInfo(info));
    if (list == macro_files::StoredFile::Missing || macroNumbers.empty() || !connected) return 0;
    // The macro area's size comes from the device: this read, or the one of this connect.
    if (!infoRead && m_keySlotCount == 0) return -1;
    const size_t capacity = MacroAreaCapacity(infoRead ? info : m_deviceInfo);

    return UploadListedMacros(folder, config, macroNumbers, capacity, [&channel](const std::vector<uint8_t>& image) {
        const uint32_t size = static_cast<uint32_t>(image.size());
        return WriteInConfiguration(channel, [&] { return channel.WriteMacroData(image.data(), size); });
    });
}
