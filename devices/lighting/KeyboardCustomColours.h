// Light mode 19 of the keyboard: a colour of the user's own on every key, kept in numbered
// custom groups, each both in the profile ("CustomLightMode") and in the keyboard's
// custom-colour memory (one 512-byte slot per group). The page's LED values hold the colours
// of the group shown, so that the preview shows them. All operations run on the UI thread.
#pragma once

#include "devices/DeviceLightState.h"
#include "link/device/TolvarenUSBDevice.h"
#include "link/profile/CKeyboardProfiledata.h"

#include <cstdint>
#include <functional>

class KeyboardCustomColours {
public:
    static constexpr uint32_t kSlotStride = 512;
    static constexpr uint8_t kCustomColourMode = 19;

    // What the operations need of the page besides its LED values and channel.
    struct Host {
        std::function<int()> panelCustomMode;              // the light panel's group, -1 for none
        std::function<void(int group)> showPanelCustomMode;
        std::function<void()> saveProfile;
        std::function<int()> keySlotCount;                 // validated 1..170, 0 while the key layout is not read
        std::function<int()> refusalWhileUnread;           // kRefusedWhileRead while the connect read is to come
    };

    KeyboardCustomColours(CTolvarenUSBDevice& page, CKeyboardProfiledata& profile, DeviceLightState& lightState,
                          Host host);

    // What the uploads report: the keyboard took the colours (or had nothing to take), or it did not.
    static constexpr int kWritten = 1;
    static constexpr int kNotWritten = 0;

    // After a settings read that finds mode 19: the group's colours from the keyboard into the LED values and
    // the profile (the page then sends them back, UploadGroupColors). False when they could not be read
    // (without a key layout, a group the keyboard has or an answer): the profile keeps its group and the LED
    // values show it.
    bool ReadCustomLightColors();
    // The same with the group's colours already read (slot: kSlotStride bytes), or not read (null).
    bool TakeCustomLightColors(const uint8_t* slot);
    void SelectCustomLightGroup(int group);
    // The profile's selected group into the LED values, the panel and (mode 19) the keyboard.
    int ApplyCustomLightGroup();
    int ReloadCustomLightColors();
    // Keys 0..125 take the panel colour (on) or black.
    int FillAllLeds(bool on);
    int PaintCustomKeyColour(unsigned key);
    // kNotWritten when the keyboard did not take the slot, kRefusedWhileRead when nothing was sent because the
    // keyboard is still being read; the caller tells the user, the UI thread never waits.
    int UploadGroupColors();
    int UploadCustomLightColors();

    // The group of LightInfo byte 12 when the keyboard has it; -1 otherwise.
    int TransferGroup() const;

    // While the page takes a read of its device tab (connect, re-read), the window's thread sends nothing and
    // waits for nothing: uploads go to the channel's worker, and a failed one is told by `told`.
    void BeginReadApply(std::function<void(int result)> told);
    void EndReadApply();
    // Whether the profile's colours of the group went to the keyboard in the apply under way: the colours the
    // read found there are older than them.
    bool SentInReadApply(int group) const;

private:
    // Colours of every mapped key at the keyboard's LED numbers; scaled by each LED's
    // brightness when asked.
    void BuildSlot(uint8_t* slot, bool scaled) const;
    // The group's slot to the keyboard; the channel's result, kRefusedWhileRead or kCommandNoReply when nothing
    // may be sent.
    int WriteSlot(const uint8_t* slot);
    // The slot to the keyboard: kWritten when it took it, kRefusedWhileRead when it was not sent for that,
    // kNotWritten otherwise.
    int Upload(const uint8_t* slot);
    int TransferLength() const;
    bool CanTransfer() const;
    bool InCustomMode() const;
    void LoadGroup(int group);
    // Whether the keyboard's colours of the group were asked for in this connect and not delivered: the page
    // does not know them, so it sends none of that group over them.
    bool KeyboardColoursUnknown(int group) const;

    CTolvarenUSBDevice& m_page;
    LightWorkspace m_light;
    CKeyboardProfiledata& m_profile;
    DeviceLightState& m_lightState;
    Host m_host;
    bool m_postUploads = false;
    std::function<void(int)> m_toldOfPosted;
    int m_groupSentInApply = -1;
    // The group whose colours the keyboard did not deliver, and in which connect.
    int m_unreadGroup = -1;
    uint32_t m_unreadInConnect = 0;
};
