// Keeps Wine's desktop process up for a whole test or run session (started by scripts/lib/wine-session.sh).
// Wine ends the desktop process about 1.5 s after its last user ends and the next program that draws starts
// a new one, which inherits that program's standard handles and outlives it. This process stays a user of the
// desktop until the session ends it, so the desktop it joins (or starts, with this process's null handles) is
// the one every program of the session draws on.
//
// Prints "ready" once the desktop process has outlived Wine's closing delay with this process as its user;
// exits with 1 when the desktop it joined was already closing, so the session starts it once more.
#include <windows.h>

#include <cstdio>

int main()
{
    DWORD desktopProcessId = 0;
    GetWindowThreadProcessId(GetDesktopWindow(), &desktopProcessId);
    const HANDLE desktopProcess = OpenProcess(SYNCHRONIZE, FALSE, desktopProcessId);
    if (desktopProcess == nullptr)
        return 1;
    if (WaitForSingleObject(desktopProcess, 3000) != WAIT_TIMEOUT)
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    WaitForSingleObject(desktopProcess, INFINITE);
    return 1;
}
