// The program's entry point lives in the layer, as the framework provides it; the program only defines its
// application object.
#include "mfc/CWinApp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    return AfxWinMain(instance);
}
