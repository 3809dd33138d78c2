// Starting the outside tool "kqd_resource_adder.exe" that builds chosen firmware files into a copy of the program.
#pragma once

#include <string>

// The program's folder, with its trailing backslash.
std::wstring GetModuleDirectory();

// The tool's parameters: the program's own path, the offer, payload and device-information paths, each quoted.
std::wstring ResourceAdderParameters(const std::wstring& programPath, const std::wstring& offerPath,
                                     const std::wstring& payloadPath, const std::wstring& deviceInfoPath);

// Starts the tool beside the program when it is there; the result is not looked at.
void LaunchResourceAdder(const std::wstring& offerPath, const std::wstring& payloadPath,
                         const std::wstring& deviceInfoPath);
