// Process-wide state of the seam: which bus is active, and the objects the seam handed out
// (simulated file handles, preparsed data, device-interface sets) so that each call can tell
// them from real ones.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SimFile.h"

namespace hidseam {

class SeamState {
public:
    static SeamState& instance();

    std::shared_ptr<Bus> bus();
    void install(std::shared_ptr<Bus> bus);

    void addFile(const std::shared_ptr<SimFile>& file);
    std::shared_ptr<SimFile> file(HANDLE handle);
    std::shared_ptr<SimFile> removeFile(HANDLE handle);

    PHIDP_PREPARSED_DATA addPreparsed(std::shared_ptr<const ParsedLayout> parsed);
    std::shared_ptr<const ParsedLayout> preparsed(PHIDP_PREPARSED_DATA data);
    bool freePreparsed(PHIDP_PREPARSED_DATA data);

    HDEVINFO addInterfaceSet(std::vector<std::wstring> paths);
    bool interfaceSet(HDEVINFO set, std::vector<std::wstring>* paths);
    bool freeInterfaceSet(HDEVINFO set);

private:
    SeamState() = default;

    std::mutex mutex_;
    std::shared_ptr<Bus> installed_;
    std::shared_ptr<Bus> pipeBus_;
    bool environmentChecked_ = false;
    std::map<HANDLE, std::shared_ptr<SimFile>> files_;
    std::map<void*, std::shared_ptr<const ParsedLayout>> preparsed_;
    std::map<void*, std::vector<std::wstring>> interfaceSets_;
};

// The pipe name KESTRO_SIM_BUS names, or an empty string when it is not set.
std::wstring pipeNameFromEnvironment();

}  // namespace hidseam
