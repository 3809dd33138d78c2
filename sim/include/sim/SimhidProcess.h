// simhid.exe as a separate process, for whole-program tests: starts it on a pipe of its own, sends
// it control commands, points child processes at it and stops it again.
//
//   sim::SimhidProcess simulator(simhidExePath);          // default keyboard and mouse
//   simulator.control("add cfu cfu vid=38EE pid=0010");
//   simulator.exportToEnvironment();                        // KESTRO_SIM_BUS for programs started now
//   ... start Kestro.exe / Pyrelt.exe, drive them, check simulator.control("log mouse") ...
#pragma once

#include <windows.h>

#include <string>

namespace sim {

// Sends control commands to a simhid.exe over its pipe (one connection per command).
std::string sendControl(const std::wstring& pipeName, const std::string& command, DWORD connectTimeoutMs = 5000);

class SimhidProcess {
public:
    // `arguments` are added to the command line (for instance L"--empty" or L"--config file").
    explicit SimhidProcess(const std::wstring& exePath, const std::wstring& arguments = L"");
    ~SimhidProcess();
    SimhidProcess(const SimhidProcess&) = delete;
    SimhidProcess& operator=(const SimhidProcess&) = delete;

    // True once the simulator answered; false when it could not be started.
    bool running() const { return ready_; }
    const std::wstring& pipeName() const { return pipe_; }
    // A control command; returns "ok ..." or "error ...".
    std::string control(const std::string& command) const;
    // Sets KESTRO_SIM_BUS in this process's environment, which child processes inherit.
    void exportToEnvironment() const;
    // Asks the simulator to quit and waits for it (killing it after `waitMs`).
    void stop(DWORD waitMs = 3000);

private:
    std::wstring pipe_;
    PROCESS_INFORMATION process_{};
    bool ready_ = false;
};

}  // namespace sim
