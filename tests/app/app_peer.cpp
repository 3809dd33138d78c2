// A second process for the tests that need one:
//   app_peer numbers <file>              writes "name=number" for every registered message name
//   app_peer claim <mutex> <message>     claims the single-instance mutex; exit 0 when another instance held
//                                        it (and was asked to come to the front), 1 when this one was first
#include "app/RegisteredMessages.h"
#include "app/SingleInstance.h"

#include <cstdio>
#include <cwchar>

#include "RegisteredNames.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && std::wcscmp(argv[1], L"numbers") == 0) {
        FILE* out = _wfopen(argv[2], L"w");
        if (out == nullptr)
            return 2;
        for (const wchar_t* name : kAllRegisteredNames)
            std::fwprintf(out, L"%ls=%u\n", name, RegisterMessageName(name));
        std::fclose(out);
        return 0;
    }
    if (argc == 4 && std::wcscmp(argv[1], L"claim") == 0) {
        const InstanceClaim claim = ClaimSingleInstance(argv[2], RegisterMessageName(argv[3]));
        if (claim.mutex != nullptr)
            CloseHandle(claim.mutex);
        return claim.first ? 1 : 0;
    }
    return 3;
}
