// The start the mouse tests share: simhid.exe on the test's own pipe, Kestro.exe on its bus, and a T4416
// mouse plugged with the test's "add" command, up to its page being the selected one with its profile written.
// A step that does not happen fails the test before its body runs.
#pragma once

#include "ProgramProcess.h"
#include "SimulatorControl.h"

#include <gtest/gtest.h>

#include <string>

class MouseT4416Session : public ::testing::Test {
protected:
    static constexpr int kT4416 = 7;

    MouseT4416Session(const wchar_t* pipe, const wchar_t* addCommand)
        : m_pipe(pipe), m_addCommand(addCommand), m_simulator(pipe)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_simulator.Start());
        window = e2e::StartKestro(m_kestro, m_pipe);
        ASSERT_NE(nullptr, window);
        folder = e2e::DeviceDataFolder(L"T4416");
        ASSERT_TRUE(e2e::PlugAndWaitForPage(m_pipe, m_addCommand, kT4416, folder));
    }

    // The main window, and the mouse's data folder.
    HWND window = nullptr;
    std::wstring folder;

private:
    const std::wstring m_pipe;
    const std::wstring m_addCommand;
    e2e::SimulatorProcess m_simulator;
    ProgramProcess m_kestro;
};
