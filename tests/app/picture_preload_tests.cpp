// A skin picture decoded on a worker thread reaches the paint manager as the very picture the paint would have
// loaded itself; what cannot be preloaded (a draw string, a missing file, a picture the manager holds already)
// leaves the manager as it was.
#include "app/skin/PicturePreload.h"

#include "UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace DuiLib;

namespace {

const wchar_t kBackground[] = L"common/background.png";

class PicturePreloadTest : public ::testing::Test {
protected:
    void SetUp() override { PrepareUi(); }
    CPaintManagerUI pm;
};

TEST_F(PicturePreloadTest, HandsOverTheSamePixelsThePaintWouldLoad)
{
    PicturePreload preload;
    preload.Start(kBackground);
    preload.HandTo(pm);
    const TImageInfo* handed = pm.GetImage(kBackground);
    ASSERT_NE(handed, nullptr);

    TImageInfo* loaded = CRenderEngine::LoadImage(kBackground);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(handed->nX, loaded->nX);
    EXPECT_EQ(handed->nY, loaded->nY);
    EXPECT_EQ(handed->bAlpha, loaded->bAlpha);
    EXPECT_EQ(handed->dwMask, loaded->dwMask);
    ASSERT_NE(handed->pBits, nullptr);
    EXPECT_EQ(std::memcmp(handed->pBits, loaded->pBits, static_cast<size_t>(loaded->nX) * loaded->nY * 4), 0);
    // The paint's own look-up finds the handed picture instead of loading another.
    EXPECT_EQ(pm.GetImageEx(kBackground), handed);
    CRenderEngine::FreeImage(loaded);
}

TEST_F(PicturePreloadTest, LeavesTheManagerAsItWasWhenThereIsNothingToHand)
{
    struct Case {
        const wchar_t* file;
        const char* why;
    };
    const Case cases[] = {
        {L"file='common/background.png' corner='2,2,2,2'", "a draw string with attributes"},
        {L"common/no_such_picture.png", "a missing file"},
        {L"", "no file"},
    };
    for (const Case& c : cases) {
        PicturePreload preload;
        preload.Start(c.file);
        preload.HandTo(pm);
        EXPECT_EQ(pm.GetImage(c.file), nullptr) << c.why;
        EXPECT_EQ(pm.GetImage(kBackground), nullptr) << c.why;
    }
    // Handing over without a start changes nothing either.
    PicturePreload idle;
    idle.HandTo(pm);
    EXPECT_EQ(pm.GetImage(kBackground), nullptr);
}

TEST_F(PicturePreloadTest, KeepsThePictureTheManagerHoldsAlready)
{
    const TImageInfo* held = pm.GetImageEx(kBackground);
    ASSERT_NE(held, nullptr);
    PicturePreload preload;
    preload.Start(kBackground);
    preload.HandTo(pm);
    EXPECT_EQ(pm.GetImage(kBackground), held);
}

}  // namespace
