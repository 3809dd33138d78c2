// The admin area of the dialog: edit the device description, save it, and pick the offer and payload files that
// the resource-adding tool builds into a new copy of the program.
#include <array>

#include "app/AdminPassword.h"
#include "app/PyreltDlg.h"
#include "app/TempFiles.h"
#include "res/resource.h"
#include "support/DeviceInfoFile.h"

namespace {

constexpr long kMaxFirmwareFileSize = 0xFFFFF;
constexpr const wchar_t* kFirmwareFilter = L"FIREWARE (*.bin)|*.bin|所有文件(*.*)|*.*||";

// The controls shown after a right password (the Set button stays hidden).
constexpr int kAdminControls[] = {
    IDC_OFFER_LABEL, IDC_OFFER_PATH, IDC_CHOOSE_OFFER, IDC_PAYLOAD_LABEL, IDC_PAYLOAD_PATH, IDC_CHOOSE_PAYLOAD,
    IDC_VID_LABEL,   IDC_VID,        IDC_PID_LABEL,    IDC_PID,           IDC_USAGE_PAGE_LABEL, IDC_USAGE_PAGE,
    IDC_USAGE_LABEL, IDC_USAGE,      IDC_MI_LABEL,     IDC_MI,            IDC_HIDE_WINDOW,
};

}  // namespace

void CPyreltDlg::OnBnClickedAdmin()
{
    CAdminPassword password(this);
    password.m_language = m_language;
    if (password.DoModal() == IDOK)
        ShowAdminControls();
}

void CPyreltDlg::ShowAdminControls()
{
    for (int id : kAdminControls) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_SHOW);
    }
}

bool CPyreltDlg::ChooseFirmwareFile(CString& chosen, int pathBoxId)
{
    CFileDialog dialog(TRUE, L"bin", chosen, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFirmwareFilter, this);
    if (dialog.DoModal() != IDOK)
        return false;
    chosen = dialog.GetPathName();
    if (!chosen.IsEmpty()) {
        long size = CheckFirmwareFile(chosen.Str());
        if (size == 0 || size > kMaxFirmwareFileSize)
            chosen.Empty();
        else
            SetDlgItemText(pathBoxId, chosen);
    }
    return true;
}

void CPyreltDlg::OnBnClickedChooseOffer()
{
    ChooseFirmwareFile(m_chosenOfferPath, IDC_OFFER_PATH);
}

void CPyreltDlg::OnBnClickedChoosePayload()
{
    if (ChooseFirmwareFile(m_chosenPayloadPath, IDC_PAYLOAD_PATH))
        SaveDeviceInfo();
}

void CPyreltDlg::OnBnClickedSet()
{
    SaveDeviceInfo();
}

void CPyreltDlg::SaveDeviceInfo()
{
    CEdit* boxes[5] = { &m_vendorIdBox, &m_productIdBox, &m_usagePageBox, &m_usageBox, &m_reportCapsBox };
    std::array<std::wstring, 5> texts;
    for (int i = 0; i < 5; ++i) {
        boxes[i]->GetWindowText(m_boxTexts[i]);
        texts[i] = m_boxTexts[i].Str();
    }
    m_checkStateText.Format(L"%d", m_hideWindowCheck.GetCheck());

    m_deviceInfoPath = TempFilePath(L"DeviceInfo.txt").c_str();
    // Converted in the file's code page directly, without switching the C runtime's locale for the program.
    std::string bytes = FormatDeviceInfoFile(texts, m_checkStateText.Str());
    if (!WriteWholeFile(m_deviceInfoPath.Str(), bytes.data(), bytes.size()))
        AfxMessageBox(L"Create file error");
}
