/*
 * Asks for the admin password in a modal dialog, with its texts in English or Chinese. The dialog
 * ends with IDOK only after the entered text passes the check against the stored digest; a wrong
 * password shows a message and leaves it open for another try. The caller sets m_language before
 * DoModal, because the texts are chosen during initialisation.
 */
#include "app/AdminPassword.h"

#include "res/resource.h"
#include "support/AdminDigest.h"
#include "support/Language.h"

namespace {
constexpr int kMaxPasswordChars = 20;

// The label of the dialog has no control id; it is its only static text.
HWND FindLabel(HWND dialog)
{
    // Takes the first direct child of class Static, ignoring case; null when there is none, and
    // the label then keeps its text.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        GetClassNameW(child, className, 16);
        if (lstrcmpiW(className, L"Static") == 0)
            return child;
    }
    return nullptr;
}
}  // namespace

BEGIN_MESSAGE_MAP(CAdminPassword, CDialogEx)
    ON_BN_CLICKED(IDOK, &CAdminPassword::OnBnClickedEnter)
    ON_BN_CLICKED(IDCANCEL, &CAdminPassword::OnBnClickedQuit)
END_MESSAGE_MAP()

CAdminPassword::CAdminPassword(CWnd* parent) : CDialogEx(IDD_ADMIN_PASSWORD, parent) {}

void CAdminPassword::DoDataExchange(CDataExchange* dx)
{
    CDialogEx::DoDataExchange(dx);
    DDX_Text(dx, IDC_PASSWORD, m_password);
    DDV_MaxChars(dx, m_password, kMaxPasswordChars);
}

BOOL CAdminPassword::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    const AdminPasswordTexts& texts = AdminTextsForLanguage(m_language == 1);
    SetWindowText(texts.title);
    if (HWND label = FindLabel(m_hWnd))
        ::SetWindowTextW(label, texts.label);
    SetDlgItemText(IDOK, texts.enter);
    SetDlgItemText(IDCANCEL, texts.quit);
    return TRUE;
}

void CAdminPassword::OnBnClickedEnter()
{
    // Fills m_password through DoDataExchange; a failed exchange ends the attempt before the
    // digest is read.
    if (!UpdateData(TRUE))
        return;
    if (IsAdminPasswordRight(m_password.Str(), ReadStoredAdminDigest())) {
        EndDialog(IDOK);
        return;
    }
    MessageBox(AdminTextsForLanguage(m_language == 1).wrongPassword);
}

void CAdminPassword::OnBnClickedQuit()
{
    EndDialog(IDCANCEL);
}
