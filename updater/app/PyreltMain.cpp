// The program's one application object; the dialog layer's wWinMain runs it.
#include "app/PyreltApp.h"

CPyreltApp theApp;
