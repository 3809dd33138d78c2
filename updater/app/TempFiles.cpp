/*
 * Builds paths in the temporary folder and reads, writes and measures whole files. WriteWholeFile
 * fills a side file first and moves it over the target only when it is complete, so that a failed
 * write leaves the old target as it was.
 */
#include "app/TempFiles.h"

#include <windows.h>

#include <cstdio>

std::wstring TempFilePath(const wchar_t* fileName)
{
    wchar_t folder[MAX_PATH + 1] = {};
    DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    // A call that fails or does not fit leaves the folder part empty.
    std::wstring path(folder, length <= MAX_PATH ? length : 0);
    return path + fileName;
}

std::wstring ProcessTempFilePath(const wchar_t* stem, const wchar_t* extension)
{
    return TempFilePath(stem) + L"." + std::to_wstring(GetCurrentProcessId()) + extension;
}

bool WriteWholeFile(const std::wstring& path, const void* bytes, size_t size)
{
    const std::wstring sidePath = path + L".new";
    FILE* file = _wfopen(sidePath.c_str(), L"wb");
    if (!file)
        return false;
    bool written = fwrite(bytes, 1, size, file) == size;
    // Flush and close run even after a short write; the move needs the file closed.
    written = (fflush(file) == 0) && written;
    written = (fclose(file) == 0) && written;
    if (!written || !MoveFileExW(sidePath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(sidePath.c_str());
        return false;
    }
    return true;
}

bool ReadWholeFileForUpdate(const std::wstring& path, std::string& bytes)
{
    bytes.clear();
    // This mode never creates a file.
    FILE* file = _wfopen(path.c_str(), L"r+b");
    if (!file)
        return false;
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, read);
    fclose(file);
    return true;
}

long CheckFirmwareFile(const std::wstring& path)
{
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file)
        return 0;
    long size = 0;
    if (fseek(file, 0, SEEK_END) == 0)
        size = ftell(file);
    fclose(file);
    // ftell gives -1 on failure.
    return size < 0 ? 0 : size;
}
