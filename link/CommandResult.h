#pragma once

// Results of every exchange and command operation of DeviceCommandChannel.
// Callers treat anything but kCommandSuccess as failure.
constexpr int kCommandSuccess = 1;
constexpr int kCommandNoReply = 0;          // no reply, or the channel is not connected
constexpr int kCommandWriteFailed = -1;     // the request could not be written
constexpr int kCommandNotLinked = -101;     // a receiver answered 0xAA: its device is not linked
constexpr int kCommandStatusFailed = -102;  // reply status byte 0xFF
constexpr int kCommandStatusRejected = -103;  // reply status byte 0xFE
constexpr int kCommandCancelled = -104;     // a worker's exchange another thread cancelled: the device said nothing
constexpr int kCommandBadBank = -201;       // key-table operations only know bank 0
constexpr int kCommandBadAddress = -202;    // the transfer would reach past the 16-bit offset field

// True when the device heard the request and replied, whatever it replied.
inline bool DeviceAnswered(int result)
{
    return result != kCommandNoReply && result != kCommandWriteFailed && result != kCommandNotLinked &&
           result != kCommandCancelled;
}
