// The firmware resources of the program: written to the temporary folder at start, and the device-information
// file read back into the admin boxes and the search values.
#include <cstdio>
#include <string>

#include "app/PyreltDlg.h"
#include "app/TempFiles.h"
#include "app/UpdateStatusBroadcast.h"
#include "res/resource.h"
#include "support/DeviceInfoFile.h"

namespace {

constexpr COLORREF kErrorColour = RGB(255, 0, 0);

// Loads a custom resource of the program; false (with the reason logged) when it is missing or empty.
bool LoadEmbeddedResource(CPyreltDlg& dialog, const wchar_t* type, int id, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!resource) {
        const char* text = "can't find the user define resource\xEF\xBC\x8Cplease check code\n";
        PrintOut("%s", text);
        dialog.AppendLog(L"can't find the user define resource，please check code\n", kErrorColour);
        return false;
    }
    HGLOBAL loaded = LoadResource(module, resource);
    DWORD size = SizeofResource(module, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || size == 0) {
        PrintOut("the resource user defined is error,please check resource\n");
        dialog.AppendLog(L"the resource user defined is error,please check resource\n", kErrorColour);
        return false;
    }
    const auto* begin = static_cast<const uint8_t*>(data);
    bytes.assign(begin, begin + size);
    return true;
}

}  // namespace

void CPyreltDlg::ExtractEmbeddedFiles()
{
    struct Embedded {
        const wchar_t* type;
        int id;
        const wchar_t* stem;
        const wchar_t* extension;
        CString* path;
        std::vector<uint8_t>* bytes;
    };
    // Files of this process: two copies updating side by side (cable and receiver) must not load each other's.
    const Embedded files[] = {
        { L"FIRE_WARE", IDR_FIRE_WARE, L"ImgPacketFile.offer", L".bin", &m_offerPath, &m_offerResource },
        { L"FIRE_WARE2", IDR_FIRE_WARE2, L"ImgPacketFile.payload", L".bin", &m_payloadPath, &m_payloadResource },
        { L"FIRE_DEVICEINFO", IDR_FIRE_DEVICEINFO, L"DeviceInfo", L".txt", &m_deviceInfoPath, &m_deviceInfoResource },
    };
    for (const Embedded& file : files) {
        if (!LoadEmbeddedResource(*this, file.type, file.id, *file.bytes))
            continue;
        *file.path = ProcessTempFilePath(file.stem, file.extension).c_str();
        if (WriteWholeFile(file.path->Str(), file.bytes->data(), file.bytes->size()))
            m_extractedFiles.push_back(file.path->Str());
    }
}

void CPyreltDlg::RemoveExtractedFiles()
{
    for (const std::wstring& path : m_extractedFiles)
        DeleteFileW(path.c_str());
    m_extractedFiles.clear();
}

void CPyreltDlg::LoadDeviceInfo()
{
    std::string text;
    if (m_deviceInfoPath.IsEmpty() || !ReadWholeFileForUpdate(m_deviceInfoPath.Str(), text)) {
        AfxMessageBox(L"Create file error");
        return;
    }
    // The file could have been replaced since it was written: the description this copy carries wins.
    if (!m_deviceInfoResource.empty() && text != std::string(m_deviceInfoResource.begin(), m_deviceInfoResource.end()))
        text.assign(m_deviceInfoResource.begin(), m_deviceInfoResource.end());

    DeviceInfoLines lines = SplitDeviceInfoLines(text);
    m_vendorIdBox.SetWindowText(lines[0].c_str());
    m_productIdBox.SetWindowText(lines[1].c_str());
    m_usagePageBox.SetWindowText(lines[2].c_str());
    m_usageBox.SetWindowText(lines[3].c_str());
    m_reportCapsBox.SetWindowText(lines[4].c_str());
    m_hideWindowCheck.SetCheck(ParseHideWindowFlag(lines[5]) != 0 ? BST_CHECKED : BST_UNCHECKED);
    g_deviceInfoValues = ParseDeviceInfoValues(lines);
}
