#include "app/skin/SkinObserver.h"

SkinChangedObserver& GetSkinChangedObserver()
{
    // Never destroyed: receivers may leave it while the process ends.
    static SkinChangedObserver* observer = new SkinChangedObserver;
    return *observer;
}

void BroadcastSkinChange(SkinChangedObserver& observer, const SkinChangedParam& param) { observer.Broadcast(param); }
