// The updater's dialog: Start runs the update sequence on a worker thread, the colour log shows its outcome, and
// the admin area (behind a password) edits the device description and picks new firmware files.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "mfc/Afx.h"

class CPyreltDlg : public CDialogEx {
public:
    explicit CPyreltDlg(CWnd* parent = nullptr);
    ~CPyreltDlg() override;

    // Appends text in a colour and scrolls to it. From another thread the control messages are sent, so they are
    // carried out by the dialog's thread before this returns.
    void AppendLog(const wchar_t* text, COLORREF colour);
    void ApplyLanguage(LANGID languageId);
    // The update sequence; runs on the worker thread.
    void RunUpdateSequence();
    // An update sequence stopped by an exception: reported as a failed step.
    void ReportUnexpectedEnd(const char* what);

    // Writes the three firmware resources to files of this process in the temporary folder.
    void ExtractEmbeddedFiles();
    // Deletes the files ExtractEmbeddedFiles wrote.
    void RemoveExtractedFiles();
    // Fills the admin boxes and the device values from the device-information file.
    void LoadDeviceInfo();
    // Writes the admin boxes to the device-information file.
    void SaveDeviceInfo();

    bool IsUpdateRunning() const { return m_updateRunning; }
    bool IsHideWindowChecked() const;
    int Language() const { return m_language; }
    const CString& InProgressText() const { return m_inProgressText; }
    const CString& SuccessText() const { return m_successText; }
    const CString& ChosenOfferPath() const { return m_chosenOfferPath; }
    const CString& ChosenPayloadPath() const { return m_chosenPayloadPath; }
    const CString& DeviceInfoPath() const { return m_deviceInfoPath; }
    const CString& OfferPath() const { return m_offerPath; }
    const CString& PayloadPath() const { return m_payloadPath; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    bool OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnBnClickedStart();
    void OnBnClickedAdmin();
    void OnBnClickedChooseOffer();
    void OnBnClickedChoosePayload();
    void OnBnClickedSet();

    DECLARE_MESSAGE_MAP()

private:
    static DWORD WINAPI UpdateWorkerThread(void* parameter);
    // Lets the user pick a firmware file; true when a usable one was chosen (path then stored in `chosen`).
    bool ChooseFirmwareFile(CString& chosen, int pathBoxId);
    // Whether the loaded image equals the firmware this program carries.
    bool LoadedImageMatchesResources() const;
    void ShowAdminControls();

    // Files the admin chose for the resource-adding tool.
    CString m_chosenOfferPath;
    CString m_chosenPayloadPath;
    // Box texts and check state last saved to the device-information file.
    CString m_boxTexts[5];
    CString m_checkStateText;
    // The temporary files made from the resources.
    CString m_offerPath;
    CString m_payloadPath;
    CString m_deviceInfoPath;
    std::vector<std::wstring> m_extractedFiles;

    CRichEditCtrl m_log;
    CEdit m_vendorIdBox;
    CEdit m_productIdBox;
    CEdit m_usagePageBox;
    CEdit m_usageBox;
    CEdit m_reportCapsBox;
    CButton m_hideWindowCheck;

    CString m_startCaption;
    CString m_adminCaption;
    CString m_readyText;
    CString m_inProgressText;
    CString m_successText;
    int m_language = 0;   // 0 English, 1 Chinese

    // The resource bytes, kept to check what is read back from the temporary files.
    std::vector<uint8_t> m_offerResource;
    std::vector<uint8_t> m_payloadResource;
    std::vector<uint8_t> m_deviceInfoResource;

    std::atomic<bool> m_updateRunning{ false };
    std::atomic<bool> m_hiddenMode{ false };
};

// The one dialog of the program, for the worker thread and the status callback.
extern CPyreltDlg* g_pyreltDlg;
