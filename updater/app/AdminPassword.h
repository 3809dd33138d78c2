// The password dialog in front of the admin area.
#pragma once

#include "mfc/Afx.h"

class CAdminPassword : public CDialogEx {
public:
    explicit CAdminPassword(CWnd* parent = nullptr);

    CString m_password;   // at most 20 characters (the data exchange limits the box)
    int m_language = 0;   // 0 English, 1 Chinese; set by the caller

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnBnClickedEnter();
    void OnBnClickedQuit();

    DECLARE_MESSAGE_MAP()
};
