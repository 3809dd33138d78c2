// Kestro.exe: the process entry. Everything else lives in the app library, so tests run the same code.
#include "app/KestroStartup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // The program takes no command-line arguments.
    return RunKestro(instance);
}
