/*
 * Passes save problems to the one installed notifier, and drops them when there is none.
 */
#include "link/profile/ProfileSaveNotice.h"

#include <atomic>

namespace {

// Not owned: the installer keeps the object alive while it is set here.
std::atomic<IProfileSaveNotifier*> g_notifier{nullptr};

}  // namespace

void SetProfileSaveNotifier(IProfileSaveNotifier* notifier)
{
    g_notifier.store(notifier);
}

IProfileSaveNotifier* GetProfileSaveNotifier()
{
    return g_notifier.load();
}

void TellDeviceInfoUnreadable(const std::wstring& device)
{
    // The pointer is loaded once, so the test and the call use the same notifier even if another
    // is installed in between.
    if (IProfileSaveNotifier* notifier = GetProfileSaveNotifier())
        notifier->DeviceInfoUnreadable(device);
}

void TellUserFileNotWritten(const std::wstring& path)
{
    if (IProfileSaveNotifier* notifier = GetProfileSaveNotifier())
        notifier->UserFileNotWritten(path);
}

void TellUserFileNotUsable(const std::wstring& path)
{
    if (IProfileSaveNotifier* notifier = GetProfileSaveNotifier())
        notifier->UserFileNotUsable(path);
}

void TellMacroUploadHeldByKey(const std::wstring& keyName)
{
    if (IProfileSaveNotifier* notifier = GetProfileSaveNotifier())
        notifier->MacroUploadHeldByKey(keyName);
}
