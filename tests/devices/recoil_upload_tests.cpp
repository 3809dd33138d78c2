// The mouse's recoil upload: the four gun files as one image in the simulated mouse's memory, each gun giving
// at most what it holds.
#include "MousePageFixture.h"

#include "devices/RecoilUploadImage.h"
#include "link/DeviceCommand.h"

namespace {

Json::Value GunWithEvents(int count, int button)
{
    Json::Value file;
    file["Events"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < count; ++i) {
        Json::Value event;
        event["Action"] = "up";
        event["Button"] = button;
        event["Delay"] = i % 200;
        event["Type"] = 5;
        file["Events"].append(event);
    }
    return file;
}

Json::Value GunWithDelays(int button, const std::vector<int>& delays)
{
    Json::Value file;
    file["Events"] = Json::Value(Json::arrayValue);
    for (int delay : delays) {
        Json::Value event;
        event["Action"] = "up";
        event["Button"] = button;
        event["Delay"] = delay;
        event["Type"] = 5;
        file["Events"].append(event);
    }
    return file;
}

using RecoilUpload = MousePageTest;

// Small guns, byte by byte: the header (0x55AA, length, four entries), the offset table and each gun's entry
// (event count, then per event the delay, the type and the button).
TEST_F(RecoilUpload, SmallGunsGiveThePinnedImage)
{
    AttachMouse(7, false);
    const std::wstring folder = m_page->GetUserDataFolder();
    const std::vector<int> delays[4] = {{30, 150}, {70}, {}, {}};
    for (int gun = 0; gun < 4; ++gun)
        ASSERT_TRUE(WriteJsonFile((folder + L"ShootData_" + std::to_wstring(gun) + L".Shoot").c_str(),
                                  GunWithDelays(gun + 1, delays[gun])));
    const std::vector<uint8_t> expected = {
        0xAA, 0x55, 52, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // header
        24, 0, 36, 0, 44, 0, 48, 0,                              // entry offsets
        2, 0, 0, 0, 30, 0, 0x05, 1, 150, 0, 0x05, 1,             // gun 1: two events
        1, 0, 0, 0, 70, 0, 0x05, 2,                              // gun 2: one event
        0, 0, 0, 0,                                              // gun 3: none
        0, 0, 0, 0,                                              // gun 4: none
    };
    EXPECT_EQ(expected, BuildRecoilUploadImage(folder));
    m_page->UploadShootData();
    EXPECT_EQ(sim::Bytes(expected.begin(), expected.end()), m_mouse->read(sim::MemoryArea::Shoot, 0, expected.size()));
}

TEST_F(RecoilUpload, TheFourGunsReachTheMousesMemoryAndAnOverlongGunIsCut)
{
    AttachMouse(7, false);
    const std::wstring folder = m_page->GetUserDataFolder();
    const int counts[] = {180, 6, 0, 400};
    for (int gun = 0; gun < 4; ++gun)
        ASSERT_TRUE(WriteJsonFile((folder + L"ShootData_" + std::to_wstring(gun) + L".Shoot").c_str(),
                                  GunWithEvents(counts[gun], gun + 1)));

    const std::vector<uint8_t> image = BuildRecoilUploadImage(folder);
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(kRecoilImageCapacity, image.size() + (180 - 6) * 4 + 180 * 4);
    m_page->UploadShootData();
    EXPECT_EQ(sim::Bytes(image.begin(), image.end()), m_mouse->read(sim::MemoryArea::Shoot, 0, image.size()));
    // The fourth gun holds 180 of its 400 events.
    const size_t fourth = image[16 + 6] | image[16 + 7] << 8;
    EXPECT_EQ(180, image[fourth] | image[fourth + 1] << 8);
    EXPECT_EQ(fourth + 4 + 180 * 4, image.size());
}

}  // namespace
