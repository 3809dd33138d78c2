/*
 * Holds the state that the whole process shares: the active bus and the tables that tell simulated
 * handles, preparsed data and interface sets from real ones. Each lookup and change of these
 * tables takes one mutex, and results are handed out as shared pointers or copies, so callers work
 * on them without the lock. A pointer or handle not found in its table is reported as such, which
 * lets the entry points pass it on to Windows.
 */
#include "SeamState.h"

namespace hidseam {

namespace {

// Marker objects whose addresses serve as the opaque pointers handed out.
struct PreparsedMarker {
    uint32_t magic = 0x5053494D;  // "MISP"
};
struct InterfaceSetMarker {
    uint32_t magic = 0x5344494D;  // "MIDS"
};

}  // namespace

std::wstring pipeNameFromEnvironment()
{
    wchar_t value[512];
    const DWORD n = ::GetEnvironmentVariableW(L"KESTRO_SIM_BUS", value, 512);
    // 0 means unset or empty; a value that does not fit returns the size it needs, which is 512 or
    // more here.
    if (n == 0 || n >= 512) return std::wstring();
    std::wstring name(value, n);
    if (name.rfind(L"\\\\.\\pipe\\", 0) == 0) return name;
    // A bare name is completed, so "bench" becomes \\.\pipe\bench.
    return L"\\\\.\\pipe\\" + name;
}

SeamState& SeamState::instance()
{
    static SeamState* state = new SeamState();  // never destroyed: used until the process ends
    return *state;
}

std::shared_ptr<Bus> SeamState::bus()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // An installed bus wins over the environment, which is not even read while one is set.
    if (installed_) return installed_;
    if (!environmentChecked_) {
        // Set before connecting, so the process tries once and a failed attempt is not repeated.
        // Other threads wait on the mutex meanwhile.
        environmentChecked_ = true;
        const std::wstring name = pipeNameFromEnvironment();
        if (!name.empty()) pipeBus_ = connectToSimulator(name);
    }
    return pipeBus_;
}

void SeamState::install(std::shared_ptr<Bus> bus)
{
    // Collected under the lock but detached after it is released: the mutex is not recursive, so a
    // detach that came back to this class would block for good.
    std::vector<std::shared_ptr<SimFile>> orphans;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        installed_ = std::move(bus);
        for (auto& [handle, file] : files_)
            if (file->bus() != installed_) orphans.push_back(file);
    }
    for (auto& file : orphans) file->detach();
}

void SeamState::addFile(const std::shared_ptr<SimFile>& file)
{
    std::lock_guard<std::mutex> lock(mutex_);
    files_[file->token()] = file;
}

std::shared_ptr<SimFile> SeamState::file(HANDLE handle)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = files_.find(handle);
    return it == files_.end() ? nullptr : it->second;
}

std::shared_ptr<SimFile> SeamState::removeFile(HANDLE handle)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = files_.find(handle);
    if (it == files_.end()) return nullptr;
    auto file = it->second;
    files_.erase(it);
    return file;
}

PHIDP_PREPARSED_DATA SeamState::addPreparsed(std::shared_ptr<const ParsedLayout> parsed)
{
    auto* marker = new PreparsedMarker();
    std::lock_guard<std::mutex> lock(mutex_);
    // The marker's address is the key, and it stays unique because the marker lives as long as its
    // entry.
    preparsed_[marker] = std::move(parsed);
    return reinterpret_cast<PHIDP_PREPARSED_DATA>(marker);
}

std::shared_ptr<const ParsedLayout> SeamState::preparsed(PHIDP_PREPARSED_DATA data)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = preparsed_.find(data);
    return it == preparsed_.end() ? nullptr : it->second;
}

bool SeamState::freePreparsed(PHIDP_PREPARSED_DATA data)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = preparsed_.find(data);
    if (it == preparsed_.end()) return false;
    preparsed_.erase(it);
    // Only an address found in the table gets here, so a pointer made by Windows is never deleted.
    delete reinterpret_cast<PreparsedMarker*>(data);
    return true;
}

HDEVINFO SeamState::addInterfaceSet(std::vector<std::wstring> paths)
{
    auto* marker = new InterfaceSetMarker();
    std::lock_guard<std::mutex> lock(mutex_);
    interfaceSets_[marker] = std::move(paths);
    return reinterpret_cast<HDEVINFO>(marker);
}

bool SeamState::interfaceSet(HDEVINFO set, std::vector<std::wstring>* paths)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = interfaceSets_.find(set);
    if (it == interfaceSets_.end()) return false;
    if (paths) *paths = it->second;
    return true;
}

bool SeamState::freeInterfaceSet(HDEVINFO set)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = interfaceSets_.find(set);
    if (it == interfaceSets_.end()) return false;
    interfaceSets_.erase(it);
    delete reinterpret_cast<InterfaceSetMarker*>(set);
    return true;
}

void installBus(std::shared_ptr<Bus> bus) { SeamState::instance().install(std::move(bus)); }

std::shared_ptr<Bus> activeBus() { return SeamState::instance().bus(); }

}  // namespace hidseam
