/*
 * Links menu records to this process by a random token: StampMenu puts it on the items of an
 * opened menu, and Take accepts a pointer only when the record behind it repeats that token. Both
 * get it from Token, which makes it once and keeps it. The define has to stand before the first
 * include, because cstdlib declares rand_s only when it is set.
 */
#define _CRT_RAND_S
#include "app/MenuRecords.h"

#include <cstdlib>
#include <cwchar>

using namespace DuiLib;

namespace MenuRecords {
namespace {

bool IsReadable(const void* address)
{
    MEMORY_BASIC_INFORMATION info = {};
    if (VirtualQuery(address, &info, sizeof(info)) != sizeof(info) || info.State != MEM_COMMIT)
        return false;
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return (info.Protect & readable) != 0 && (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) == 0;
}

// A record can straddle a page boundary, so its first and last bytes are queried separately, after
// null and misaligned addresses are refused.
bool IsReadableRecord(const MenuCmd* record)
{
    const auto address = reinterpret_cast<uintptr_t>(record);
    if (address == 0 || address % alignof(MenuCmd) != 0)
        return false;
    const auto* last = reinterpret_cast<const BYTE*>(record) + sizeof(MenuCmd) - 1;
    return IsReadable(record) && IsReadable(last);
}

void StampElement(CControlUI* control, const wchar_t* token)
{
    if (control == nullptr)
        return;
    if (control->GetInterface(_T("MenuElement")) != nullptr)
        control->SetUserData(token);
    // A menu element can itself be a container, so the walk goes on below one that was just
    // stamped.
    if (auto* container = static_cast<CContainerUI*>(control->GetInterface(_T("Container"))))
        for (int i = 0; i < container->GetCount(); ++i)
            StampElement(container->GetItemAt(i), token);
}

}  // namespace

const wchar_t* Token()
{
    static wchar_t token[40] = {};
    if (token[0] == L'\0') {
        unsigned int parts[4] = {};
        for (unsigned int& part : parts)
            if (rand_s(&part) != 0)
                part = GetTickCount() ^ (GetCurrentProcessId() << 16) ^ reinterpret_cast<uintptr_t>(&part);
        // The prefix and four times eight hex digits make 37 characters, 38 with the terminator,
        // so the text fits the 40 of the buffer.
        swprintf(token, 40, L"menu:%08x%08x%08x%08x", parts[0], parts[1], parts[2], parts[3]);
    }
    return token;
}

void StampMenu(CMenuWnd* menu)
{
    if (menu != nullptr)
        StampElement(menu->GetMenuUI(), Token());
}

bool Take(WPARAM wParam, MenuCmd& out)
{
    auto* record = reinterpret_cast<MenuCmd*>(wParam);
    if (!IsReadableRecord(record))
        return false;
    const wchar_t* token = Token();
    const size_t tokenLength = std::wcslen(token);
    // One character more than the length takes in the terminator, so a longer text that merely
    // starts with the token is refused.
    if (std::wmemcmp(record->szUserData, token, tokenLength + 1) != 0)
        return false;
    out = *record;
    SecureZeroMemory(record->szUserData, sizeof(record->szUserData));
    CPaintManagerUI::DeletePtr(record);
    return true;
}

}  // namespace MenuRecords
