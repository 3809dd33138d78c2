/*
 * Hands a setting to the page first, because the save, lighting and device-write steps that follow
 * are not passed it themselves.
 */
#include "app/lighting/PageLightSetting.h"

#include "app/log/AppLog.h"

#include <cstring>

void StoreLightSetting(CTolvarenUSBDevice& page, const LightInfo& info)
{
    // LightInfo must fit in these 16 bytes; any it does not fill reach the page as zero.
    uint32_t words[4] = {};
    std::memcpy(words, &info, sizeof(info));
    page.SetLightInfo(words[0], words[1], words[2], words[3]);
}

int ApplyLightSetting(CTolvarenUSBDevice& page, const LightInfo& info, int screenWidth, int screenHeight)
{
    StoreLightSetting(page, info);
    page.SaveProfile();
    page.ApplyProfileLighting();
    const int written = page.WriteSettingsBlock(0, 0, 1, screenWidth, screenHeight);
    // Nothing is rolled back here: the page was already given the new setting.
    if (written != 1)
        WriteLogFormat("light mode %d not written to the device of model %d (%d)", info.mode, page.GetModelIndex(),
                       written);
    return written;
}
