// Scratch files for the updater tests, in a folder of their own under the temporary folder.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    // Writes a file into the folder and returns its full path.
    std::wstring Write(const wchar_t* name, const std::vector<uint8_t>& bytes) const;
    std::wstring Write(const wchar_t* name, const std::string& bytes) const;

private:
    std::wstring m_path;
};

std::vector<uint8_t> ReadFileBytes(const std::wstring& path);

// The 16 offer bytes with a tag, component id, version word and bank.
std::vector<uint8_t> MakeOfferFile(int tag, int component, uint32_t version, int bank);
// `records` payload records of 52 data bytes at base, base + 52, ...; data bytes derived from the record index.
std::vector<uint8_t> MakePayloadFile(int records, uint32_t base = 0);

struct RecordShape {
    uint32_t address;
    uint8_t length;
};
// A payload file of these records (address, length byte, `length` data bytes derived from the record index).
std::vector<uint8_t> PayloadFileOf(const std::vector<RecordShape>& records);
