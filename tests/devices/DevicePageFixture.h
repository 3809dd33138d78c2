// What every device page fixture shares: the file helpers, and a page of one kind with its own per-user data
// folder and the shipped default profile of its model, both removed afterwards. A page kind's fixture adds how
// it reaches its simulated device.
#pragma once

#include "link/JsonFile.h"
#include "tests/link/RemoveFolder.h"
#include "tests/link/TempFolder.h"  // FileExists
#include "link/device/TolvarenUSBDevice.h"
#include "sim/ScopedBus.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

inline std::string ReadWholeFile(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &read, nullptr) && read > 0) bytes.append(chunk, read);
    CloseHandle(file);
    return bytes;
}

inline bool WriteWholeFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

// Runs the calling thread's messages until done() holds or about two seconds passed.
inline bool PumpUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 400 && !done(); ++i) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(5);
    }
    return done();
}

// The path of a simulated transport's command interface.
inline std::wstring CommandInterfacePath(const std::shared_ptr<sim::SimDevice>& device)
{
    for (const sim::InterfaceSpec& spec : device->interfaces())
        if (spec.layout.usagePage == 0xFF1C) return spec.path;
    return std::wstring();
}

template <class Page>
class DevicePageTest : public ::testing::Test {
protected:
    explicit DevicePageTest(const wchar_t* profileName) : m_profileName(profileName) {}

    // A new page in a data folder of its own (folderPrefix, the process and a counter), whose default profile
    // is the shipped file defaultProfile of the test data's DefaultData folder.
    void CreatePage(const wchar_t* folderPrefix, const std::wstring& defaultProfile)
    {
        static int counter = 0;
        m_folderName = folderPrefix + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
        m_page = std::make_unique<Page>();
        m_page->SetDataFolderName(m_folderName.c_str());
        m_page->SetProfileName(m_profileName);
        m_page->SetLightConfigName(L"obrec_light");

        wchar_t testData[MAX_PATH] = {};
        ASSERT_GT(GetEnvironmentVariableW(L"KESTRO_TEST_DATA", testData, MAX_PATH), 0u);
        const std::string defaults = ReadWholeFile(std::wstring(testData) + L"\\..\\DefaultData\\" + defaultProfile);
        ASSERT_FALSE(defaults.empty());
        CreateDirectoryW(CTolvarenUSBDevice::GetDefaultDataFolder().c_str(), nullptr);
        ASSERT_TRUE(WriteWholeFile(m_page->GetDefaultProfilePath(), defaults));
    }

    void TearDown() override
    {
        const std::wstring userFolder = m_page->GetUserDataFolder();
        DeleteFileW(m_page->GetDefaultProfilePath().c_str());
        m_page.reset();
        m_bus.reset();
        RemoveFolderWithFiles(userFolder);
    }

    std::wstring ProfilePath() const { return m_page->GetUserDataFolder() + m_profileName + L".Json"; }
    Json::Value ProfileEntry() const { return ReadJsonFile(ProfilePath().c_str())["Device"][0]; }

    const wchar_t* m_profileName;
    std::wstring m_folderName;
    std::unique_ptr<Page> m_page;
    std::unique_ptr<sim::ScopedBus> m_bus;
};
