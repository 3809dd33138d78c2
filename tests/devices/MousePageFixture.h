// A mouse page wired to a simulated mouse on the in-process bus, with its own per-user data folder and
// default profile, both removed afterwards.
#pragma once

#include "devices/TolvarenMouseDevice.h"
#include "link/JsonFile.h"
#include "sim/ModelCatalog.h"
#include "sim/ScopedBus.h"

#include <gtest/gtest.h>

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

inline bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

inline bool WriteWholeFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

inline void RemoveFolderWithFiles(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") DeleteFileW((folder + name).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

// The path of a simulated transport's command interface.
inline std::wstring CommandInterfacePath(const std::shared_ptr<sim::SimDevice>& device)
{
    for (const sim::InterfaceSpec& spec : device->interfaces())
        if (spec.layout.usagePage == 0xFF1C) return spec.path;
    return std::wstring();
}

class MousePageTest : public ::testing::Test {
protected:
    static constexpr const wchar_t* kProfileName = L"test-profile";

    void SetUp() override
    {
        static int counter = 0;
        m_folderName = L"KestroMouseTest_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
        m_page = std::make_unique<CTolvarenMouseDevice>();
        m_page->SetDataFolderName(m_folderName.c_str());
        m_page->SetProfileName(kProfileName);
        m_page->SetLightConfigName(L"obrec_light");

        // The shipped default profile of a mouse seeds the page's profile file.
        wchar_t testData[MAX_PATH] = {};
        ASSERT_GT(GetEnvironmentVariableW(L"KESTRO_TEST_DATA", testData, MAX_PATH), 0u);
        const std::string defaults = ReadWholeFile(std::wstring(testData) + L"\\..\\DefaultData\\T4416.Json");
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

    // A simulated mouse of the model, reached by the page through its cable or its receiver.
    void AttachMouse(int model, bool receiver, bool linked = true)
    {
        m_bus = std::make_unique<sim::ScopedBus>();
        sim::ProductConfig config;
        config.kind = sim::ProductKind::Mouse;
        config.model = model;
        config.linked = linked;
        m_mouse = (*m_bus)->addProduct("mouse", config);
        const sim::ModelInfo* info = sim::findModel(model);
        DeviceInterfaceInfo wired{};
        wired.productId = info->productId;
        DeviceInterfaceInfo viaReceiver{};
        viaReceiver.productId = info->receiverProductId;
        m_page->SetWiredInterface(wired);
        m_page->SetReceiverInterface(viaReceiver);
        m_page->SetModelIndex(model);

        DeviceCommandChannel& channel = m_page->CommandChannel();
        const auto device = receiver ? m_mouse->receiver() : m_mouse->cable();
        HidDevice& side = receiver ? channel.ReceiverDevice() : channel.WiredDevice();
        ASSERT_TRUE(side.Open(CommandPath(device).c_str(), true, true, true, false));
        channel.SetConnectionMode(receiver ? DeviceCommandChannel::kReceiverMode : DeviceCommandChannel::kWiredMode);
        channel.SetConnected(true);
    }

    std::wstring ProfilePath() const { return m_page->GetUserDataFolder() + kProfileName + L".Json"; }
    Json::Value ProfileEntry() const { return ReadJsonFile(ProfilePath().c_str())["Device"][0]; }
    sim::Bytes DeviceBlock(int profile) const
    {
        return m_mouse->read(sim::MemoryArea::Settings, profile * 128, 128);
    }

    static std::wstring CommandPath(const std::shared_ptr<sim::SimDevice>& device) { return CommandInterfacePath(device); }

    std::wstring m_folderName;
    std::unique_ptr<CTolvarenMouseDevice> m_page;
    std::unique_ptr<sim::ScopedBus> m_bus;
    std::shared_ptr<sim::CommandProduct> m_mouse;
};
