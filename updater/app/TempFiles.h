// Whole-file helpers for the updater's files in the temporary folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The temporary folder (with its trailing backslash) followed by the file name.
std::wstring TempFilePath(const wchar_t* fileName);

// A file of this process in the temporary folder: the stem, the process id and the extension
// ("ImgPacketFile.offer", ".bin" -> "ImgPacketFile.offer.1234.bin"), so that copies running side by side keep
// their own files.
std::wstring ProcessTempFilePath(const wchar_t* stem, const wchar_t* extension);

// Writes the bytes to a side file and then replaces the target with it; false on any failure.
bool WriteWholeFile(const std::wstring& path, const void* bytes, size_t size);

// Reads a whole file, opened for reading and writing (a file that cannot be written counts as not there).
bool ReadWholeFileForUpdate(const std::wstring& path, std::string& bytes);

// Size of a file in bytes; 0 when it cannot be opened.
long CheckFirmwareFile(const std::wstring& path);
