/*
 * Decides which process is the first instance by whether a named mutex already exists.
 */
#include "app/SingleInstance.h"

InstanceClaim ClaimSingleInstance(const wchar_t* mutexName, UINT activateMessage)
{
    HANDLE mutex = CreateMutexW(nullptr, TRUE, mutexName);
    // An existing mutex also yields a valid handle, so only the last error tells the two cases
    // apart.
    if (mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
        DWORD recipients = BSM_APPLICATIONS;
        BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, activateMessage, 0, 1);
        CloseHandle(mutex);
        return {false, nullptr};
    }
    return {true, mutex};
}
