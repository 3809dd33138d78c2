// One handle per claimed interface, opened when the interface is claimed and kept until it is released.
// The enumeration tells only that a path is listed; a device unplugged and plugged back between two passes
// is listed on the same path again. A handle belongs to the device it was opened on: once that device has
// gone, the handle fails every request for good, whatever is plugged in on the path since. The handles
// are opened without read or write access, so they take no reports and stand in no one's way.
// Used by the discovery thread only.
#pragma once

#include <windows.h>

#include <map>

class ClaimWatches {
public:
    ClaimWatches() = default;
    ~ClaimWatches();
    ClaimWatches(const ClaimWatches&) = delete;
    ClaimWatches& operator=(const ClaimWatches&) = delete;

    // Starts watching the device now on path for this slot (a watch the slot had is closed first). A path
    // that cannot be opened leaves the slot unwatched, which StillThere reports as gone.
    void Watch(int slot, const wchar_t* path);
    // True while the device the slot's watch was opened on is still there.
    bool StillThere(int slot) const;
    void Forget(int slot);
    void ForgetAll();

private:
    std::map<int, HANDLE> m_handles;
};
