// Every LED button of the shipped device pictures shows its LED: it names a light image (without one the
// button draws no colour at all), the image is in the skin folder, and it is exactly the button's size, so
// that each light frame draws it unscaled.
#include "UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> DevicePictureLayouts()
{
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((SkinFolder() + L"XML\\DeviceXml\\*.xml").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        files.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return files;
}

std::string ReadWholeFile(const std::wstring& path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

// A PNG's width and height from its header chunk; {0, 0} when the file is no PNG.
SIZE PngSize(const std::string& bytes)
{
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto bigEndian = [&](size_t at) {
        return static_cast<LONG>(static_cast<unsigned char>(bytes[at]) << 24 |
                                 static_cast<unsigned char>(bytes[at + 1]) << 16 |
                                 static_cast<unsigned char>(bytes[at + 2]) << 8 |
                                 static_cast<unsigned char>(bytes[at + 3]));
    };
    return {bigEndian(16), bigEndian(20)};
}

std::string Attribute(const std::string& element, const char* name)
{
    std::smatch match;
    const std::regex pattern(std::string(" ") + name + "=\"([^\"]*)\"");
    return std::regex_search(element, match, pattern) ? match[1].str() : std::string();
}

// An LED button: named "light_<n>" or "light_0_<n>", or a key carrying LED n as user data "light_<n>".
bool IsLedButton(const std::string& element)
{
    return Attribute(element, "name").rfind("light_", 0) == 0 || Attribute(element, "userdata").rfind("light_", 0) == 0;
}

TEST(ShippedDevicePictures, EveryLedButtonHasALightImageOfItsOwnSize)
{
    const std::vector<std::wstring> layouts = DevicePictureLayouts();
    ASSERT_GE(layouts.size(), 17u) << "the shipped device pictures were not found";
    const std::regex button("<DeviceKeyButton [^>]*>");
    for (const std::wstring& layout : layouts) {
        const std::string text = ReadWholeFile(SkinFolder() + L"XML\\DeviceXml\\" + layout);
        const std::string where(layout.begin(), layout.end());
        int ledButtons = 0;
        for (std::sregex_iterator it(text.begin(), text.end(), button), end; it != end; ++it) {
            const std::string element = it->str();
            if (!IsLedButton(element)) continue;
            ++ledButtons;
            const std::string name = Attribute(element, "name");
            const std::string image = Attribute(element, "lightimage");
            if (image.empty()) {
                ADD_FAILURE() << where << " " << name << ": no light image";
                continue;
            }
            int left = 0, top = 0, right = 0, bottom = 0;
            ASSERT_EQ(4, sscanf(Attribute(element, "pos").c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom))
                << where << " " << name;
            const SIZE size = PngSize(ReadWholeFile(SkinFolder() + std::wstring(image.begin(), image.end())));
            EXPECT_TRUE(size.cx == right - left && size.cy == bottom - top)
                << where << " " << name << ": " << image << " is " << size.cx << "x" << size.cy << ", the button "
                << right - left << "x" << bottom - top;
        }
        EXPECT_GT(ledButtons, 0) << where << " has no LED button";
    }
}

}  // namespace
