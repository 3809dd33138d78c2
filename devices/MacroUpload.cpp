/*
 * Reads the listed macros, checks their packed length against the device's area, and only then
 * builds and sends the image.
 */
#include "devices/MacroUpload.h"

#include "devices/MacroUploadImage.h"
#include "link/device/TolvarenUSBDevice.h"

#include <new>

int UploadListedMacros(const std::wstring& folder, const Json::Value& config, const std::vector<int>& macroNumbers,
                       size_t capacity, const std::function<bool(const std::vector<uint8_t>&)>& write)
{
    std::vector<Json::Value> entries;
    if (!ReadListedMacroEvents(folder, config, macroNumbers, entries)) return kRefusedUnusableFile;
    const size_t length = MacroUploadImageLength(entries);
    // Ten bytes too many give 3, and a single byte gives 1, so the result cannot be mistaken for
    // success.
    if (length > capacity) return static_cast<int>((length - capacity) >> 2) + 1;

    std::vector<uint8_t> image;
    try {
        image = BuildMacroUploadImage(entries);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (image.empty()) return -1;
    return write(image) ? 0 : -1;
}
