#include "app/HookDelivery.h"

namespace HookDelivery {
namespace {
// The hook calls run on the UI thread and a same-thread SendMessage is a direct call, so the mark never
// needs to cross threads.
thread_local const void* t_delivering = nullptr;
}

LRESULT Deliver(HWND target, UINT message, WPARAM wParam, const void* record)
{
    const void* previous = t_delivering;
    t_delivering = record;
    const LRESULT result = SendMessageW(target, message, wParam, reinterpret_cast<LPARAM>(record));
    t_delivering = previous;
    return result;
}

bool Accept(LPARAM lParam)
{
    if (t_delivering == nullptr || reinterpret_cast<const void*>(lParam) != t_delivering)
        return false;
    t_delivering = nullptr;
    return true;
}

}  // namespace HookDelivery
