/*
 * Gives the updater tests a throwaway folder and builds firmware files for them in memory. A
 * ScratchFolder creates its directory when constructed and clears it when destroyed, so the paths
 * from Write are useful only while it lives. The offer and payload builders touch no disk; their
 * bytes reach a file through Write.
 */
#include "UpdaterTestFiles.h"

#include <cstdio>

ScratchFolder::ScratchFolder()
{
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    wchar_t name[64];
    swprintf(name, 64, L"pyrelt-test-%lu-%lu\\", GetCurrentProcessId(), GetTickCount());
    m_path = std::wstring(temp) + name;
    CreateDirectoryW(m_path.c_str(), nullptr);
}

// Deletes plain files only. RemoveDirectoryW needs an empty folder, so a folder that holds a
// subfolder stays on disk.
ScratchFolder::~ScratchFolder()
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((m_path + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((m_path + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(m_path.c_str());
}

// The path comes back even when the file could not be opened; empty bytes still create an empty
// file.
std::wstring ScratchFolder::Write(const wchar_t* name, const std::vector<uint8_t>& bytes) const
{
    std::wstring path = m_path + name;
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (file) {
        if (!bytes.empty())
            fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    return path;
}

std::wstring ScratchFolder::Write(const wchar_t* name, const std::string& bytes) const
{
    return Write(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::vector<uint8_t> ReadFileBytes(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file)
        return bytes;
    uint8_t buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + read);
    fclose(file);
    return bytes;
}

std::vector<uint8_t> MakeOfferFile(int tag, int component, uint32_t version, int bank)
{
    std::vector<uint8_t> offer(16, 0);
    offer[1] = static_cast<uint8_t>(tag & 0x0F);
    offer[2] = static_cast<uint8_t>(component);
    // Lowest byte first: version 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        offer[4 + i] = static_cast<uint8_t>(version >> (8 * i));
    // The bank sits in bits 4 and 5 above a fixed low nibble: bank 2 gives 0x24.
    offer[12] = static_cast<uint8_t>(((bank & 3) << 4) | 0x04);
    return offer;
}

std::vector<uint8_t> PayloadFileOf(const std::vector<RecordShape>& records)
{
    std::vector<uint8_t> payload;
    for (size_t r = 0; r < records.size(); ++r) {
        for (int i = 0; i < 4; ++i)
            payload.push_back(static_cast<uint8_t>(records[r].address >> (8 * i)));
        payload.push_back(records[r].length);
        // The data wraps at 256; record 2 starts 14, 15, 16.
        for (int i = 0; i < records[r].length; ++i)
            payload.push_back(static_cast<uint8_t>(r * 7 + static_cast<size_t>(i)));
    }
    return payload;
}

std::vector<uint8_t> MakePayloadFile(int records, uint32_t base)
{
    std::vector<RecordShape> shapes;
    // Each record takes 4 + 1 + 52 = 57 bytes, so two records at base 0 make 114 bytes, with
    // addresses 0 and 52.
    for (int r = 0; r < records; ++r)
        shapes.push_back({ base + static_cast<uint32_t>(r) * 52, 52 });
    return PayloadFileOf(shapes);
}
