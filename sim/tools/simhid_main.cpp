// simhid.exe: serves a simulated HID bus over a named pipe, or sends one control command to a
// running server.
//
//   simhid.exe [--pipe NAME] [--config FILE] [--empty]   serve; by default a keyboard ("keyboard",
//                                                       model 5) and a mouse ("mouse", model 7), each
//                                                       with cable and receiver
//   simhid.exe ctl [--pipe NAME] COMMAND...             one control command; prints the answer
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "hidseam/Bus.h"
#include "hidseam/PipeProtocol.h"
#include "sim/PipeServer.h"
#include "sim/SimBus.h"
#include "sim/SimhidProcess.h"

namespace {

using namespace hidseam::pipe;

std::wstring pipeName(std::wstring name)
{
    if (name.rfind(L"\\\\.\\pipe\\", 0) == 0) return name;
    return L"\\\\.\\pipe\\" + name;
}

int runControl(const std::wstring& name, const std::string& command)
{
    const std::string answer = sim::sendControl(name, command);
    std::printf("%s\n", answer.c_str());
    if (answer.rfind("ok", 0) == 0) return 0;
    return answer.rfind("error no simulator", 0) == 0 || answer.rfind("error the simulator", 0) == 0 ? 2 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring name = hidseam::kDefaultPipeName;
    std::wstring config;
    bool empty = false;
    bool control = false;
    std::string command;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"ctl" && i == 1) control = true;
        else if (arg == L"--pipe" && i + 1 < argc) name = pipeName(argv[++i]);
        else if (arg == L"--config" && i + 1 < argc) config = argv[++i];
        else if (arg == L"--empty") empty = true;
        else if (control) command += (command.empty() ? "" : " ") + toUtf8(arg);
        else {
            std::fprintf(stderr, "usage: simhid [--pipe NAME] [--config FILE] [--empty] | simhid ctl [--pipe NAME] COMMAND...\n");
            return 2;
        }
    }
    if (control) return runControl(name, command);

    auto bus = std::make_shared<sim::SimBus>();
    if (!empty) {
        bus->control("add keyboard keyboard model=5");
        bus->control("add mouse mouse model=7");
    }
    if (!config.empty()) {
        std::ifstream in(config.c_str());
        if (!in) {
            std::fprintf(stderr, "simhid: cannot read %ls\n", config.c_str());
            return 2;
        }
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            const std::string result = bus->control(line);
            if (result.rfind("ok", 0) != 0) {
                std::fprintf(stderr, "simhid: %s: %s\n", line.c_str(), result.c_str());
                return 2;
            }
        }
    }
    sim::PipeServer server(bus, name);
    if (!server.start()) {
        std::fprintf(stderr, "simhid: cannot create %ls (error %lu)\n", name.c_str(), GetLastError());
        return 2;
    }
    std::printf("simhid: serving %ls\n", name.c_str());
    std::fflush(stdout);
    WaitForSingleObject(server.quitEvent(), INFINITE);
    Sleep(100);  // let the "quit" answer go out
    server.stop();
    return 0;
}
