// The headset's audio settings through our audio library: the start-up that gives every property a value,
// the library's state read into the page, and the operations of the headset panels, checked in the
// library's store and in the profile file.
#include "HeadsetPageWindow.h"

#include "link/PrivateMessages.h"

#include <cmath>
#include <functional>
#include <cstring>

namespace {

using namespace headsetwindow;

// The store numbers bands from 1, and a band it holds no value for shows as "-". Each entry is
// followed by a space, the last one too, so expected strings must end in a space: "0 - 0 0 0 0 0 0
// 0 0 " means band 2 was never written.
std::wstring Bands(const std::map<std::wstring, std::wstring>& properties)
{
    std::wstring text;
    for (int band = 1; band <= 10; ++band) {
        const auto found = properties.find(L"EQ_Slider" + std::to_wstring(band));
        text += (found == properties.end() ? L"-" : found->second) + L" ";
    }
    return text;
}

// A missing property reads as -1, which no level from 0 to 1 can equal, so a check against 0 also
// fails when the value was never written. Text that is not a number makes std::stof throw.
float Fraction(const std::map<std::wstring, std::wstring>& properties, const wchar_t* name)
{
    const auto found = properties.find(name);
    return found == properties.end() ? -1.0f : std::stof(found->second);
}

using HeadsetAudio = HeadsetPageTest;

TEST_F(HeadsetAudio, StartUpGivesEveryPropertyAValueAndKeepsThoseTheLibraryHas)
{
    // Seeded before Open, because the start-up that fills in the missing values runs inside it.
    // The 5 in band 3 must survive while the nine other bands get 0.
    Store(0, "EQ_Slider3=5\n");
    Open();
    ASSERT_TRUE(m_page->HasAudioLibrary());
    const auto playback = Playback();
    EXPECT_EQ(L"0 0 5 0 0 0 0 0 0 0 ", Bands(playback));
    // at() throws for a property the store lacks, so a value the start-up skipped fails the test
    // instead of passing as an empty string.
    for (const wchar_t* name : {L"VirtualSurroundEffectControl", L"Enable_EQ_GFX", L"Enable_RFX_GFX", L"RFX_ENVIRONMENT",
                                L"RFX_ROOMSIZE"})
        EXPECT_EQ(L"0", playback.at(name)) << name;
    const auto microphone = Microphone();
    for (const wchar_t* name : {L"Enable_ENC_LFX", L"MuteControl", L"AAMuteControl", L"Enable_MAGICVOICE",
                                L"MagicVoice_Selection"})
        EXPECT_EQ(L"0", microphone.at(name)) << name;
    // Levels are compared as numbers, so it does not matter how many decimals the library stores.
    for (const wchar_t* name : {L"VolumeControl", L"VolumeScalarControl", L"AAVolumeControl", L"AAVolumeScalarControl"})
        EXPECT_EQ(0.0f, Fraction(microphone, name)) << name;
    // The echo is only switched off with the voice changer, never given a start-up value.
    EXPECT_EQ(0u, microphone.count(L"Enable_MICECHO"));
    EXPECT_TRUE(LibraryMessages().empty());
    // Each value went out with its own parameter block (the library refuses another one): the microphone
    // levels on both channels, the monitoring levels on channel 0, the surround with its record.
    EXPECT_EQ(L"4,-1,0", playback.at(L"VirtualSurroundEffectControl.parameter"));
    EXPECT_EQ(L"-1", microphone.at(L"VolumeControl.parameter"));
    EXPECT_EQ(L"-1", microphone.at(L"VolumeScalarControl.parameter"));
    EXPECT_EQ(L"0", microphone.at(L"AAVolumeControl.parameter"));
    EXPECT_EQ(L"0", microphone.at(L"AAVolumeScalarControl.parameter"));
}

// A read that fails says nothing about the device's value: only a property the library holds no value of
// gets the start-up default.
TEST_F(HeadsetAudio, StartUpLeavesAPropertyWhoseReadFailedAlone)
{
    Store(1, "VolumeScalarControl=0.6500\n");
    // The two refused reads cover both cases: the microphone level has a stored value that a
    // default of 0 would wipe out, and band 2 has none, so it has to stay absent. MuteControl,
    // checked last, shows that the start-up carries on past a failed read.
    Configure("fail-read VolumeScalarControl\nfail-read EQ_Slider2\n");
    Open();
    EXPECT_NEAR(0.65f, Fraction(Microphone(), L"VolumeScalarControl"), 1e-4);
    EXPECT_EQ(L"0 - 0 0 0 0 0 0 0 0 ", Bands(Playback()));
    EXPECT_EQ(L"0", Microphone().at(L"MuteControl"));
}

TEST_F(HeadsetAudio, ConnectingShowsTheLibrarysMicrophoneAndVoiceChangerState)
{
    // The page's switches are the reverse of the library's mutes: MuteControl=1 gives micInSelect
    // 0, and AAMuteControl=0 gives micMonitorSelect 1. Levels go from a fraction to a percentage,
    // 0.3700 to 37. Voice presets count from 0 in the library and from 1 in the page, so selection
    // 2 becomes magicType 3.
    Store(1, "MuteControl=1\nVolumeScalarControl=0.3700\nAAMuteControl=0\nAAVolumeScalarControl=0.5\n"
             "Enable_MAGICVOICE=1\nMagicVoice_Selection=2\n");
    Open();
    const HeadsetSystemSettings& audio = m_page->AudioCache();
    EXPECT_EQ(0, audio.micInSelect);
    EXPECT_EQ(37, audio.micInValue);
    EXPECT_EQ(1, audio.micMonitorSelect);
    EXPECT_EQ(50, audio.micMonitorValue);
    EXPECT_EQ(1, audio.magicEnable);
    EXPECT_EQ(3, audio.magicType);
    // A preset number the library should not give leaves the page's.
    Store(1, "MagicVoice_Selection=4\n");
    // Reads the library again without reopening the page. Selection 4 would become type 5, but the
    // page keeps the 3 it had.
    m_page->ShowAudioSettings();
    EXPECT_EQ(3, m_page->AudioCache().magicType);
}

TEST_F(HeadsetAudio, AMicrophoneWithoutTheVoiceChangerNeverTellsItsState)
{
    // Has to be set before Open, which asks for the features. With every number 0, the enabled
    // state seeded on the next line must not reach the page, yet switching the voice changer on by
    // hand is still written and saved.
    Configure("feature 1 0,0,0,0,0,0,0\n");
    Store(1, "Enable_MAGICVOICE=1\n");
    Open();
    EXPECT_EQ(0, m_page->AudioCache().magicEnable);
    // The false keeps the option from sending its selection event, so the direct call below is the
    // one thing that triggers the write.
    m_window->Find<COptionUI>(L"magic_enable_option")->Selected(true, false);
    m_page->SetMagicVoiceEnabled();
    EXPECT_EQ(L"1", Microphone().at(L"Enable_MAGICVOICE"));
    EXPECT_EQ(L"0", Microphone().at(L"Enable_MICECHO"));
    EXPECT_EQ(1, SavedSettings()["MagicEnable"].asInt());
}

TEST_F(HeadsetAudio, PresetsWriteTheirBandsAndABandSliderSwitchesToCustomWithoutSaving)
{
    Open();
    // Every built-in preset writes its own ten bands.
    const wchar_t* const presets[12] = {
        L"7 11 2 -3 -1 4 9 12 9 5 ",     L"7 11 6 -3 -11 -1 6 13 6 13 ", L"10 4 0 -3 -4 -3 -2 -1 0 0 ",
        L"2 1 -2 -3 -5 -7 0 4 9 8 ",     L"0 0 0 0 0 0 0 0 0 0 ",         L"7 14 -13 -6 -1 8 13 7 2 6 ",
        L"14 10 4 0 -4 -3 -1 1 2 3 ",    L"2 1 -2 -3 -5 -1 7 11 15 13 ",  L"8 2 -4 -8 1 3 8 11 14 16 ",
        L"-3 4 10 0 -11 3 9 13 6 0 ",    L"18 14 8 2 -3 -6 -1 2 5 6 ",    L"2 1 -2 -4 -8 4 12 16 18 15 ",
    };
    // Presets count from 1 and the array from 0. All ten bands are compared after each choice, so
    // a band left over from the preset before would show up.
    for (int preset = 1; preset <= 12; ++preset) {
        m_page->SelectEqPreset(preset);
        EXPECT_EQ(presets[preset - 1], Bands(Playback())) << "preset " << preset;
    }
    // Preset 5 is all zeros, and the equaliser must still be switched on for it.
    m_page->SelectEqPreset(5);
    EXPECT_EQ(L"1", Playback().at(L"Enable_EQ_GFX"));
    m_page->SelectEqPreset(3);
    EXPECT_EQ(L"10 4 0 -3 -4 -3 -2 -1 0 0 ", Bands(Playback()));
    EXPECT_EQ(3, SavedSettings()["EqType"].asInt());
    // Sliders count from 0 and library bands from 1, so Band(3) shows EQ_Slider4, the fourth
    // number of preset 3, which is -3.
    EXPECT_EQ(-3, Band(3)->GetValue());

    // Changing one band turns the choice into the custom type, 13, in the page and its options.
    // The profile file keeps 3 until a custom preset is saved, which the last check of this test
    // holds on to.
    Band(2)->SetValue(7);
    m_page->SetEqBand(2);
    EXPECT_EQ(L"7", Playback().at(L"EQ_Slider3"));
    EXPECT_EQ(kCustomEqType, m_page->AudioCache().eqType);
    EXPECT_TRUE(m_window->Find<COptionUI>(L"7719_eq_option_13")->IsSelected());
    EXPECT_FALSE(m_window->Find<COptionUI>(L"7719_eq_option_3")->IsSelected());
    EXPECT_EQ(3, SavedSettings()["EqType"].asInt());
}

TEST_F(HeadsetAudio, ABandSliderClickedByTheUserReachesTheLibrary)
{
    Open();
    // A real click needs a visible window that has been laid out, so the messages are pumped
    // before the slider's position is read. SW_SHOWNOACTIVATE leaves the focus where it was.
    ShowWindow(m_window->GetHWND(), SW_SHOWNOACTIVATE);
    mousewindow::Pump(100);
    const RECT slider = Band(0)->GetPos();
    // Three quarters along a -20..20 slider.
    uitest::Click(m_window->GetHWND(), {slider.left + (slider.right - slider.left) * 3 / 4, (slider.top + slider.bottom) / 2});
    mousewindow::Pump(100);
    // Three quarters of the way from -20 to 20 is 10. The checks allow 5 either side because the
    // exact value depends on the slider's drawing, but the library and the slider must agree
    // exactly.
    const int value = std::stoi(Playback().at(L"EQ_Slider1"));
    EXPECT_GE(value, 5);
    EXPECT_LE(value, 15);
    EXPECT_EQ(value, Band(0)->GetValue());
}

TEST_F(HeadsetAudio, CustomPresetsAreSavedAppliedAndDeletedWithTheirOwnBands)
{
    Open();
    m_page->SelectEqPreset(13);
    const char* names[] = {"first", "second", "third"};
    for (int preset = 0; preset < 3; ++preset) {
        // Each preset gets ten equal bands, 1, 2 or 3, so the bands in the library tell which
        // preset was applied.
        for (int band = 0; band < 10; ++band) Band(band)->SetValue(preset + 1);
        Voice().SetCustomEqName(std::wstring(names[preset], names[preset] + std::strlen(names[preset])));
        EXPECT_EQ(1, m_page->SaveCustomEqPreset());
    }
    Voice().SetCustomEqName(L"SECOND");
    // SaveCustomEqPreset returns 1 when it saved and 0 when the name is taken. Names are compared
    // without regard to case, so "SECOND" clashes with "second".
    EXPECT_EQ(0, m_page->SaveCustomEqPreset());
    // No name overwrites the selected preset.
    Voice().SetCustomEqName(L"");
    // The sliders still hold 3, so this rewrites the third preset with its own values. Had it
    // landed on the second one, the check for ten 2s below would fail.
    EXPECT_EQ(1, m_page->SaveCustomEqPreset());

    Voice().SelectCustomEq(1);
    m_page->ApplyCustomEqPreset();
    EXPECT_EQ(L"2 2 2 2 2 2 2 2 2 2 ", Bands(Playback()));
    // Deleting number 1 moves "third" from 2 to 1. Its name and its bands are kept in separate
    // lists that must shift together, which is why number 1 is applied again and has to give 3s.
    m_page->DeleteCustomEqPreset();
    EXPECT_EQ((std::vector<std::wstring>{L"first", L"third"}), m_page->CustomEqNames());
    Voice().SelectCustomEq(1);
    m_page->ApplyCustomEqPreset();
    EXPECT_EQ(L"3 3 3 3 3 3 3 3 3 3 ", Bands(Playback()));
    const Json::Value saved = ReadJsonFile(m_page->GetProfilePath().c_str())["Device"][0];
    EXPECT_EQ("third", saved["CustomEQNameInfo"][1]["Name"].asString());

    Voice().SelectCustomEq(-1);
    // With no preset selected there is nothing to overwrite, and the answer is -1 rather than the
    // 0 of a taken name.
    EXPECT_EQ(-1, m_page->SaveCustomEqPreset());
}

TEST_F(HeadsetAudio, LevelsAndMutesReachTheProfileOnlyWhenTheLibraryTookThem)
{
    Open();
    m_window->Find<CSliderUI>(L"7719_MicIn_slider")->SetValue(40);
    m_page->SetMicInLevel();
    EXPECT_NEAR(0.4f, Fraction(Microphone(), L"VolumeScalarControl"), 1e-4);
    EXPECT_EQ(40, SavedSettings()["MicInValue"].asInt());

    Configure("fail-write MuteControl\nfail-write AAMuteControl\nfail-write AAVolumeScalarControl\n");
    // The stored switch is the reference for everything below, so the test does not depend on
    // which state the shipped profile starts in.
    const int before = SavedSettings()["MicInSelect"].asInt();
    // The user's click switched the option already; the library did not take it, so it goes back, and the
    // next click tries the same switch again.
    auto* micIn = m_window->Find<COptionUI>(L"7719_MicIn_option");
    auto* monitor = m_window->Find<COptionUI>(L"7719_MicMoniter_option");
    // The second round starts from the restored option. If the first refusal had left the option
    // or the page's state flipped, the second click would ask for the opposite switch.
    for (int click = 0; click < 2; ++click) {
        micIn->Selected(!micIn->IsSelected());
        m_page->ToggleMicIn();
        EXPECT_EQ(before != 0, micIn->IsSelected());
        const bool monitorShown = monitor->IsSelected();
        monitor->Selected(!monitorShown);
        m_page->ToggleMicMonitor();
        EXPECT_EQ(monitorShown, monitor->IsSelected());
    }
    EXPECT_EQ(before, SavedSettings()["MicInSelect"].asInt());
    EXPECT_EQ(before, m_page->AudioCache().micInSelect);
    // An empty configuration lifts the refusals, so the same click is now taken. Starting from 1,
    // the option goes off, MicInSelect becomes 0 and MuteControl becomes 1.
    Configure("");
    micIn->Selected(!micIn->IsSelected());
    m_page->ToggleMicIn();
    EXPECT_EQ(before == 0, micIn->IsSelected());
    EXPECT_EQ(before == 0 ? 1 : 0, SavedSettings()["MicInSelect"].asInt());
    EXPECT_EQ(before != 0 ? L"1" : L"0", Microphone().at(L"MuteControl"));
    Configure("fail-write MuteControl\nfail-write AAVolumeScalarControl\n");
    m_window->Find<CSliderUI>(L"7719_MicMoniter_slider")->SetValue(70);
    m_page->SetMicMonitorLevel();
    EXPECT_NE(70, SavedSettings()["MicMoniterValue"].asInt());
    EXPECT_NE(70, m_page->AudioCache().micMonitorValue);
}

// Equaliser band values imported with a profile are bounded to what a band slider holds: the slider, the audio
// library and the profile file hold the same value for every band, at the limits and just past them.
TEST_F(HeadsetAudio, ImportedEqualiserBandsAreShownWrittenAndSavedAsOne)
{
    Open();
    // The values sit on both limits, one step to either side and far outside: -21 becomes -20 and
    // 21 becomes 20, while -19, 19 and 7 pass unchanged.
    const int imported[kEqBandCount] = {-100, -21, -20, -19, 0, 19, 20, 21, 100, 7};
    const int kept[kEqBandCount] = {-20, -20, -20, -19, 0, 19, 20, 20, 20, 7};
    const std::wstring path = m_page->GetProfilePath();
    Json::Value document = ReadJsonFile(path.c_str());
    Json::Value& entry = document["Device"][0];
    entry["CustomEQNameInfo"][0]["Name"] = "imported";
    // The values are written straight into the file, past the sliders, which would bound them
    // before they reached the profile. The two settings after this make the imported preset the
    // current one.
    for (int band = 0; band < kEqBandCount; ++band) entry["CustomEQHzValueInfo"][0][band]["value"] = imported[band];
    entry["SystemSetStages"]["EqType"] = kCustomEqType;
    entry["SystemSetStages"]["CustomEqSeletIndex"] = 0;
    ASSERT_TRUE(WriteJsonFile(path.c_str(), document));
    // As the main window switches to an imported profile.
    m_page->LoadProfile();
    m_page->RefreshSettingsUI();

    Voice().SelectCustomEq(0);
    m_page->ApplyCustomEqPreset();

    const auto playback = Playback();
    // Read from the file only after the preset was applied, so it shows the bounded values that
    // were saved and not the ones imported above.
    const Json::Value saved = ReadJsonFile(path.c_str())["Device"][0]["CustomEQHzValueInfo"][0];
    for (int band = 0; band < kEqBandCount; ++band) {
        SCOPED_TRACE("band " + std::to_string(band) + " imported as " + std::to_string(imported[band]));
        EXPECT_EQ(kept[band], Band(band)->GetValue()) << "on the slider";
        EXPECT_EQ(std::to_wstring(kept[band]), playback.at(L"EQ_Slider" + std::to_wstring(band + 1)))
            << "in the library";
        EXPECT_EQ(kept[band], saved[band]["value"].asInt()) << "in the profile";
        EXPECT_EQ(kept[band], m_page->BandValues()[band]);
    }
}

// Failure notices waiting for the window; taken from the queue.
int TakeFailureNotices(HWND window)
{
    // The filter names one message as both lowest and highest, so other messages stay queued.
    // Removing the notices makes each call count only those that came since the last one. It must
    // run on the thread that created the window, because PeekMessageW sees no other thread's
    // queue.
    int notices = 0;
    MSG message;
    while (PeekMessageW(&message, window, UIMSG_DEVICE_WRITE_FAILED, UIMSG_DEVICE_WRITE_FAILED, PM_REMOVE)) ++notices;
    return notices;
}

// A preset, custom-preset, band, voice-changer or level operation whose write the library refuses saves
// nothing: the control the user worked goes back to what the library still holds (a preset refused part-way
// takes back the bands it had changed), the profile file stays as it was, and the user is told once. The
// same operation taken afterwards is saved and tells nothing.
TEST_F(HeadsetAudio, OperationsTheLibraryRefusesPutTheirControlBackSaveNothingAndAreTold)
{
    Open();
    // A message-only window takes the main window's place and is never shown. Notices posted to it
    // wait in this thread's queue until they are counted.
    const HWND told = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, told);
    m_page->SetMainWindow(told);
    // Two custom presets, the second one applied, then built-in preset 3 chosen.
    m_page->SelectEqPreset(kCustomEqType);
    // "first" holds ten 4s and "second" ten -4s, both different from every band of preset 3.
    // "second" is saved last and so stays the selected custom preset, number 1.
    for (const wchar_t* name : {L"first", L"second"}) {
        for (int band = 0; band < kEqBandCount; ++band) Band(band)->SetValue(name[0] == L'f' ? 4 : -4);
        Voice().SetCustomEqName(name);
        ASSERT_EQ(1, m_page->SaveCustomEqPreset());
    }
    // This is the state every refused equaliser operation has to return to. The count that follows
    // also makes sure the preparation left no notice behind.
    m_page->SelectEqPreset(3);
    ASSERT_EQ(0, TakeFailureNotices(told));
    auto option = [&](const std::wstring& name) { return m_window->Find<COptionUI>(name.c_str()); };
    auto bandsShown = [&] {
        std::vector<int> values;
        for (int band = 0; band < kEqBandCount; ++band) values.push_back(Band(band)->GetValue());
        return values;
    };
    // Library bands 1 to 10 go into positions 0 to 9, so the result can be compared directly with
    // the values shown on the sliders.
    auto bandsHeld = [&] {
        const auto playback = Playback();
        std::vector<int> values;
        for (int band = 1; band <= kEqBandCount; ++band)
            values.push_back(std::stoi(playback.at(L"EQ_Slider" + std::to_wstring(band))));
        return values;
    };
    const std::vector<int> preset3 = CTolvarenHS7719Device::BuiltInEqBands(3);
    // Shared by the two rows that try to leave preset 3 for the custom type. Besides the bands,
    // the custom option must be off, its controls disabled and the page's type back at 3.
    auto expectPreset3Shown = [&] {
        EXPECT_TRUE(option(L"7719_eq_option_3")->IsSelected());
        EXPECT_FALSE(option(L"7719_eq_option_13")->IsSelected());
        EXPECT_FALSE(m_window->Find<CControlUI>(L"custom_eq_option_layout")->IsEnabled());
        EXPECT_EQ(3, m_page->AudioCache().eqType);
        EXPECT_EQ(preset3, bandsShown());
    };

    struct Row {
        const char* operation;
        const char* refused;
        std::function<void()> userAction;
        std::function<void()> expectControlBack;
    };
    // The rows run in order on one page without a reset, so each depends on the one before having
    // put everything back. For preset 7 the refusal comes at band 5, after earlier bands may have
    // changed, so those must be written back as well.
    const Row rows[] = {
        {"built-in preset", "EQ_Slider5",
         [&] {
             option(L"7719_eq_option_7")->Selected(true, false);
             m_page->SelectEqPreset(7);
         },
         [&] {
             EXPECT_TRUE(option(L"7719_eq_option_3")->IsSelected());
             EXPECT_FALSE(option(L"7719_eq_option_7")->IsSelected());
             EXPECT_EQ(preset3, bandsShown());
         }},
        {"custom equaliser option", "EQ_Slider3",
         [&] {
             option(L"7719_eq_option_13")->Selected(true, false);
             m_page->SelectEqPreset(kCustomEqType);
         },
         expectPreset3Shown},
        {"band slider", "EQ_Slider4",
         [&] {
             // Preset 3 has -3 in this band. The slider goes to 15, EQ_Slider4 is refused, and
             // both the slider and the preset choice have to return.
             Band(3)->SetValue(15);
             m_page->SetEqBand(3);
         },
         expectPreset3Shown},
        {"custom preset", "EQ_Slider1",
         [&] {
             Voice().SelectCustomEq(0);
             m_page->ApplyCustomEqPreset();
         },
         [&] {
             // The list goes back to number 1, the preset selected before, while the sliders keep
             // the built-in preset, since choosing in the list had not applied anything.
             EXPECT_EQ(1, Voice().GetSelectedCustomEq());
             EXPECT_EQ(preset3, bandsShown());
         }},
        {"voice changer switch", "Enable_MAGICVOICE",
         [&] {
             COptionUI* enable = option(L"magic_enable_option");
             enable->Selected(!enable->IsSelected(), false);
             m_page->SetMagicVoiceEnabled();
         },
         [&] { EXPECT_EQ(m_page->AudioCache().magicEnable != 0, option(L"magic_enable_option")->IsSelected()); }},
        {"voice changer preset", "MagicVoice_Selection",
         [&] {
             option(L"magic_option_3")->Selected(true, false);
             m_page->SelectMagicVoice(3);
         },
         [&] {
             EXPECT_FALSE(option(L"magic_option_3")->IsSelected());
             EXPECT_NE(3, m_page->AudioCache().magicType);
         }},
        {"microphone level", "VolumeScalarControl",
         [&] {
             m_window->Find<CSliderUI>(L"7719_MicIn_slider")->SetValue(70);
             m_page->SetMicInLevel();
         },
         [&] {
             const int shown = m_window->Find<CSliderUI>(L"7719_MicIn_slider")->GetValue();
             EXPECT_EQ(m_page->AudioCache().micInValue, shown);
         }},
    };
    const std::wstring path = m_page->GetProfilePath();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.operation);
        Configure(std::string("fail-write ") + row.refused + "\n");
        // The whole text of the file is compared, so a change to any setting is caught, not just
        // one to the setting the row works on.
        const std::string before = ReadWholeFile(path);

        row.userAction();

        row.expectControlBack();
        EXPECT_EQ(bandsShown(), bandsHeld()) << "the sliders and the library disagree";
        EXPECT_EQ(before, ReadWholeFile(path)) << "the profile file changed";
        // Exactly one notice, even when an operation writes ten bands and then puts some of them
        // back.
        EXPECT_EQ(1, TakeFailureNotices(told));
        Configure("");
    }

    // Taken, the same operations are saved and tell nothing.
    option(L"7719_eq_option_7")->Selected(true, false);
    m_page->SelectEqPreset(7);
    option(L"magic_option_3")->Selected(true, false);
    m_page->SelectMagicVoice(3);
    EXPECT_EQ(7, SavedSettings()["EqType"].asInt());
    EXPECT_EQ(3, SavedSettings()["MagicType"].asInt());
    EXPECT_TRUE(option(L"magic_option_3")->IsSelected());
    EXPECT_EQ(CTolvarenHS7719Device::BuiltInEqBands(7), bandsShown());
    EXPECT_EQ(0, TakeFailureNotices(told));
    DestroyWindow(told);
}

TEST_F(HeadsetAudio, WithoutTheLibraryThePageWorksAndItsAudioPanelsAreOff)
{
    // A folder that does not exist means there is no library to load. The panel is disabled, but
    // the preset and mute calls below must still return normally and raise no library message.
    Open(L"Z:\\nonexistent\\");
    EXPECT_FALSE(m_page->HasAudioLibrary());
    EXPECT_FALSE(m_window->Find<CControlUI>(L"Voice7719ControlItem")->IsEnabled());
    m_page->SelectEqPreset(4);
    m_page->ToggleMicIn();
    EXPECT_TRUE(LibraryMessages().empty());
}

TEST_F(HeadsetAudio, TheLibrarysFailuresAtStartUpAreShownAndTheStartUpGoesOn)
{
    // The device lines give direction, type and state. The third playback device, type 1 in state
    // 1, is the one chosen, so its index 2 is expected below and its store is the one that gets
    // the bands. The feature reply has six numbers where another test gives seven, and the
    // microphone's mask stays 0 although the first number is not.
    Configure("init-fails\nfeature 1 131072,0,0,0,0,0\ndevice 0 12 1\ndevice 0 1 2\ndevice 0 1 1\ndevice 1 2 0\n");
    Open();
    EXPECT_EQ((std::vector<std::wstring>{L"ConfLibInit called failed!", L"UpdateAPOAvailable failed!"}),
              LibraryMessages());
    // Type 1 in state 1 wins over the earlier type 12; a microphone is taken whatever its state.
    EXPECT_EQ(2, PlaybackEndpoint.record.words[2]);
    EXPECT_EQ(1, PlaybackEndpoint.TypeCode());
    EXPECT_EQ(2, MicrophoneEndpoint.TypeCode());
    EXPECT_EQ(0, MicrophoneEndpoint.featureMask);
    // The properties go to the endpoint chosen.
    EXPECT_EQ(1u, StoredProperties(m_store, 0, 2).count(L"EQ_Slider1"));
}

TEST_F(HeadsetAudio, ACustomPresetNumberWithoutAPresetSelectsNone)
{
    Open();
    // Custom preset 7 is stored although the profile has no custom presets. Saving and loading
    // sends the number through the profile file, and the load turns it into -1 with ten zero
    // bands, without adding a preset to the file.
    m_page->Profile().SetSystemSetStages({0, 0, kCustomEqType, 7, 1, 50, 1, 50});
    m_page->SaveProfile();
    m_page->LoadProfile();
    EXPECT_EQ(-1, m_page->AudioCache().customEqSelectIndex);
    EXPECT_EQ(std::vector<int>(10, 0), m_page->BandValues());
    const Json::Value saved = ReadJsonFile(m_page->GetProfilePath().c_str())["Device"][0];
    EXPECT_TRUE(saved["CustomEQHzValueInfo"].empty());
}

TEST_F(HeadsetAudio, TheShippedLayoutBindsEveryLedAndBothAudioPanels)
{
    Open();
    for (int led = 0; led < 13; ++led) EXPECT_NE(nullptr, m_page->GetLightButton(led)) << led;
    EXPECT_NE(nullptr, m_page->VoicePanel());
    EXPECT_NE(nullptr, m_page->MagicPanel());
    // The panels show the profile: the shipped headset profile's preset, and its custom controls only for 13.
    const int eqType = m_page->AudioCache().eqType;
    EXPECT_TRUE(m_window->Find<COptionUI>((L"7719_eq_option_" + std::to_wstring(eqType)).c_str())->IsSelected());
    // The custom controls must be enabled for type 13 and disabled for every other type, so the
    // check holds whichever preset the shipped profile selects.
    EXPECT_EQ(eqType == kCustomEqType, m_window->Find<CControlUI>(L"custom_eq_option_layout")->IsEnabled());
}

TEST(AudioLibraryBinding, SplitsFeatureRepliesAndFindsTheLibraryForTheWindowsVersion)
{
    // Empty pieces are dropped, so the leading, doubled and trailing commas add no entries.
    EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"3"}), SplitWideString(L",1,,2,3,", L','));
    // The first flag chooses x64 over x86, the second vista over xp. The folder is joined on as it
    // is, so it has to end with a backslash.
    EXPECT_EQ(L"C:\\K\\SDK/x86/xp/osConfLib.dll", ConfLibPath(L"C:\\K\\", false, false));
    EXPECT_EQ(L"C:\\K\\SDK/x64/vista/osConfLib.dll", ConfLibPath(L"C:\\K\\", true, true));
}

}  // namespace
