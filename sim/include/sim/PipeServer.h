// Serves a SimBus over a named pipe so that other processes (Kestro, Pyrelt, test scripts) share
// its devices. Protocol: docs/simulated-bus.md.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/SimBus.h"

namespace sim {

class PipeServer {
public:
    PipeServer(std::shared_ptr<SimBus> bus, std::wstring pipeName);
    ~PipeServer();
    PipeServer(const PipeServer&) = delete;
    PipeServer& operator=(const PipeServer&) = delete;

    // Creates the first pipe instance and starts accepting; false when the pipe cannot be created
    // (for instance because another server already uses the name).
    bool start();
    void stop();
    // Signalled when a client sends the control command "quit".
    HANDLE quitEvent() const { return quit_; }

private:
    class Connection;
    void acceptLoop(HANDLE firstInstance);
    HANDLE createInstance(bool first);

    std::shared_ptr<SimBus> bus_;
    std::wstring name_;
    HANDLE stop_;
    HANDLE quit_;
    std::thread acceptThread_;
    std::mutex connectionsMutex_;
    std::vector<std::shared_ptr<Connection>> connections_;
};

}  // namespace sim
