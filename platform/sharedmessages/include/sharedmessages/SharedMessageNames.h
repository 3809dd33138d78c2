// Window messages that Kestro shares with other programs are registered by name. Registering a name again, in
// this process or another, yields the same number, so every process that knows the name agrees on the number.
#pragma once

// Registered names, exactly as the peers register them.
namespace MessageNames {
constexpr const wchar_t* kAppActive = L"Ivra";
constexpr const wchar_t* kUpdateStatus = L"{4695579F-999A-41d4-9FAF-EFFCE93EBF15}";
constexpr const wchar_t* kLightControlState = L"{4695579F-999A-41d4-9FAF-EFFCE93EBF16}";
constexpr const wchar_t* kLightControlRequest = L"{4695579F-999A-41d4-9FAF-EFFCE93EBF17}";
constexpr const wchar_t* kWorkToolQuery = L"{4695579F-999A-41d4-9FAF-EFFCE93EBF18}";
// EBE19, not EBF19: the audio-capture helper registers this spelling.
constexpr const wchar_t* kAudioRecordControl = L"{4695579F-999A-41d4-9FAF-EFFCE93EBE19}";
}  // namespace MessageNames
