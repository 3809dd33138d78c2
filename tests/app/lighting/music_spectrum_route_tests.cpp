// The main window's spectrum routing: the helper's frames become band levels for the music page of the family
// each interface row names, every third frame, the mouse's from its second band on.
#include "app/MainWnd.h"

#include "link/device/TolvarenUSBDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A page that keeps the levels it is given.
class SpectrumRecordingPage : public CTolvarenUSBDevice {
public:
    std::vector<std::vector<int>> received;
    void OnAudioSpectrum(const int* values, int count) override { received.emplace_back(values, values + count); }
};

class SpectrumHostWnd : public CMainWnd {
public:
    SpectrumRecordingPage keyboard;
    SpectrumRecordingPage mouse;

    explicit SpectrumHostWnd(uint16_t deviceKind)
    {
        DeviceInterfaceInfo row{};
        row.deviceKind = deviceKind;
        m_interfaceSlots.assign(1, row);
    }
    // One frame of the helper, as its copy record leaves it in the buffer.
    void Frame(const int32_t (&spectrum)[SpectrumBands::kSpectrumValues])
    {
        std::memcpy(m_spectrum, spectrum, sizeof(spectrum));
        OnSpectrumData();
    }

protected:
    CTolvarenUSBDevice* MusicKeyboardPage() override { return &keyboard; }
    CTolvarenUSBDevice* MusicMousePage() override { return &mouse; }
};

struct RouteCase {
    const char* name;
    uint16_t deviceKind;
    bool mouse;          // the mouse page takes the levels, else the keyboard page
    int firstBandIndex;  // where band 0 would stand in what the page receives
};

const RouteCase kRoutes[] = {
    {"Keyboard", kKindKeyboard, false, 0},
    {"KeyboardReceiver", kKindKeyboardReceiver, false, 0},
    {"Mouse", kKindMouse, true, -1},
    {"MouseReceiver", kKindMouseReceiver, true, -1},
};

class MusicSpectrumRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(MusicSpectrumRoute, EveryThirdFrameGivesTheFamilysPageItsBandLevels)
{
    const RouteCase& route = GetParam();
    SpectrumHostWnd host(route.deviceKind);
    // Only band 1 moves: its counted values swing between 0 and 400 from frame to frame.
    SpectrumBands reference;
    int32_t spectrum[SpectrumBands::kSpectrumValues] = {};
    for (int frame = 1; frame <= 6; ++frame) {
        for (int i = 5; i < 9; ++i) spectrum[i] = frame % 2 == 1 ? 400 : 0;
        host.Frame(spectrum);
        reference.TakeFrame(spectrum);
        route.mouse ? reference.UpdateMouseLevels() : reference.UpdateKeyboardLevels();
        const int32_t* levels = route.mouse ? reference.MouseLevels() : reference.KeyboardLevels();
        const int bands = route.mouse ? SpectrumBands::kMouseBands : SpectrumBands::kKeyboardBands;

        SpectrumRecordingPage& taking = route.mouse ? host.mouse : host.keyboard;
        const SpectrumRecordingPage& other = route.mouse ? host.keyboard : host.mouse;
        SCOPED_TRACE(frame);
        EXPECT_TRUE(other.received.empty());
        ASSERT_EQ(static_cast<size_t>(frame / 3), taking.received.size());
        if (frame % 3 != 0) continue;
        const std::vector<int>& given = taking.received.back();
        ASSERT_EQ(static_cast<size_t>(SpectrumBands::kSpectrumValues + route.firstBandIndex), given.size());
        ASSERT_GT(levels[1], 0);
        for (int band = 0; band < bands; ++band) {
            const int at = band + route.firstBandIndex;
            if (at >= 0) {
                EXPECT_EQ(levels[band], given[static_cast<size_t>(at)]) << "band " << band;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MusicSpectrumRoute, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<RouteCase>& info) { return info.param.name; });

}  // namespace
