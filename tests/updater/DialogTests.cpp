// The dialogs through the dialog layer: the admin password dialog (message map, data exchange and its length
// limit, language texts) and the updater dialog's start-up (resources to temporary files, device description,
// language captions) and its no-device run.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/AdminPassword.h"
#include "app/PyreltDlg.h"
#include "app/TempFiles.h"
#include "app/UpdateStatusBroadcast.h"
#include "res/resource.h"
#include "sharedmessages/SharedMessageNames.h"
#include "support/AdminDigest.h"
#include "support/Language.h"
#include "sim/ScopedBus.h"
#include "StoredDigestSetting.h"

namespace {

std::wstring WindowText(HWND window)
{
    // The buffer starts zeroed, so a missing control reads as an empty string. Texts longer than
    // 255 characters are cut.
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// Records message boxes instead of showing them.
class MessageBoxRecorder {
public:
    MessageBoxRecorder()
    {
        // The hook captures this object, so the recorder must outlive every dialog run that may
        // show a box. Returning IDOK answers the box at once; a real one would wait for a user and
        // stall the test.
        AfxSetMessageBoxHook([this](const wchar_t* text, UINT) {
            texts.push_back(text);
            return IDOK;
        });
    }
    ~MessageBoxRecorder() { AfxSetMessageBoxHook(nullptr); }
    std::vector<std::wstring> texts;
};

// The password dialog with the user's input played in as posted clicks.
class ScriptedPasswordDialog : public CAdminPassword {
public:
    // A test fills typed and clicks before DoModal, because OnInitDialog consumes both. The
    // captions and the limit are copied out there too, since the windows are gone once DoModal
    // returns.
    std::wstring typed;
    std::vector<UINT> clicks;
    std::wstring title, label, enter, quit;
    LRESULT limit = 0;

protected:
    BOOL OnInitDialog() override
    {
        // The base class runs first, so the captions read below are those it has set for the
        // chosen language.
        BOOL result = CAdminPassword::OnInitDialog();
        title = WindowText(m_hWnd);
        enter = WindowText(::GetDlgItem(m_hWnd, IDOK));
        quit = WindowText(::GetDlgItem(m_hWnd, IDCANCEL));
        // The label is found by its window class instead of by an id. With several static controls
        // the last one in the child order would win.
        for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t className[16] = {};
            GetClassNameW(child, className, 16);
            if (lstrcmpiW(className, L"Static") == 0)
                label = WindowText(child);
        }
        // An edit control's limit holds back typing and pasting, not text set by a program. That
        // is how the overlong case gets 24 characters into a field limited to 20.
        limit = ::SendDlgItemMessageW(m_hWnd, IDC_PASSWORD, EM_GETLIMITTEXT, 0, 0);
        ::SetDlgItemTextW(m_hWnd, IDC_PASSWORD, typed.c_str());
        // Posted clicks wait in the queue until the modal loop runs, then arrive in order. After a
        // refused IDOK the dialog is still open, and the following IDCANCEL closes it.
        for (UINT id : clicks)
            PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        return result;
    }
};

TEST(AdminPasswordDialog, RightWrongAndOverlongPasswords)
{
    StoredDigest digest(L"5eb65d433a752f20d1da4eb86c784c8a");   // "secret"
    MessageBoxRecorder boxes;

    ScriptedPasswordDialog right;
    right.typed = L"secret";
    // There is no closing IDCANCEL here, so DoModal returns only if the password is accepted.
    right.clicks = { IDOK };
    EXPECT_EQ(right.DoModal(), IDOK);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(right.limit, 20);
    EXPECT_EQ(right.title, L"Write down Admin Password");
    EXPECT_EQ(right.label, L"Password:");
    EXPECT_EQ(right.enter, L"Enter");
    EXPECT_EQ(right.quit, L"Quit");

    ScriptedPasswordDialog wrong;
    wrong.typed = L"guess";
    wrong.clicks = { IDOK, IDCANCEL };
    EXPECT_EQ(wrong.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.texts, std::vector<std::wstring>{ L"Wrong Password!" });

    // More than 20 characters fail the data exchange: nothing happens, not even the message.
    boxes.texts.clear();
    ScriptedPasswordDialog overlong;
    overlong.typed = L"secretsecretsecretsecret";
    overlong.clicks = { IDOK, IDCANCEL };
    EXPECT_EQ(overlong.DoModal(), IDCANCEL);
    EXPECT_TRUE(boxes.texts.empty());

    ScriptedPasswordDialog chinese;
    // The language has to be set before DoModal, since the captions are recorded during
    // OnInitDialog.
    chinese.m_language = 1;
    chinese.typed = L"x";
    chinese.clicks = { IDOK, IDCANCEL };
    EXPECT_EQ(chinese.DoModal(), IDCANCEL);
    EXPECT_EQ(chinese.title, L"请输入管理员密码");
    EXPECT_EQ(chinese.label, L"管理员密码:");
    EXPECT_EQ(chinese.enter, L"确定");
    EXPECT_EQ(boxes.texts, std::vector<std::wstring>{ L"您输入的密码不正确！" });
}

TEST(AdminPasswordDialog, NoStoredDigestMeansNoAdminMode)
{
    ClearStoredAdminDigests();
    MessageBoxRecorder boxes;
    ScriptedPasswordDialog dialog;
    dialog.typed = L"";
    dialog.clicks = { IDOK, IDCANCEL };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The one message comes from the refused IDOK; cancelling adds none.
    EXPECT_EQ(boxes.texts.size(), 1u);
}

// The updater dialog with a test step run inside its modal loop, after its own start-up.
class ProbedPyreltDialog : public CPyreltDlg {
public:
    ProbedPyreltDialog() { AfxInitRichEdit2(); }   // as the application does before its dialog

    std::function<void(ProbedPyreltDialog&)> probe;

    std::wstring Caption(int id) const { return WindowText(::GetDlgItem(m_hWnd, id)); }
    std::wstring LogText() const
    {
        HWND log = ::GetDlgItem(m_hWnd, IDC_LOG);
        // One extra character makes room for the terminator, and the resize to the copied length
        // drops it again: a log of 5 characters gets a buffer of 6 and ends as 5. An empty log
        // gives an empty string.
        std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(log)) + 1, L'\0');
        text.resize(static_cast<size_t>(::GetWindowTextW(log, &text[0], static_cast<int>(text.size()))));
        return text;
    }
    // Sent, not posted: the click has been handled when this returns, so a probe can check
    // IsUpdateRunning on its next line.
    void ClickStart() { ::SendMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_START, BN_CLICKED), 0); }
    // Keeps the dialog's messages flowing (the worker writes the log through them) until the update has ended.
    void WaitForUpdate()
    {
        // The probe runs inside a message handler, so the modal loop cannot pump meanwhile and
        // this loop does it instead. It gives up silently after 500 rounds of 20 ms, about 10
        // seconds, so callers must check the outcome themselves.
        for (int i = 0; i < 500 && IsUpdateRunning(); ++i) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            Sleep(20);
        }
    }

protected:
    BOOL OnInitDialog() override
    {
        BOOL result = CPyreltDlg::OnInitDialog();
        // Posting delays the probe until OnInitDialog has returned and the modal loop is running.
        PostMessage(WM_APP);
        return result;
    }
    bool OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP) {
            if (probe)
                probe(*this);
            // The dialog closes as soon as the probe returns, even when an ASSERT leaves the probe
            // early, so DoModal yields IDCANCEL in either case.
            EndDialog(IDCANCEL);
            return true;
        }
        return CPyreltDlg::OnDialogMessage(message, wParam, lParam);
    }
};

std::vector<uint8_t> ResourceBytes(const wchar_t* type, int id)
{
    // A null module means the running executable, so the test program must itself contain these
    // resources.
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(id), type);
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, resource)));
    return std::vector<uint8_t>(data, data + SizeofResource(nullptr, resource));
}

std::vector<uint8_t> FileBytes(const std::wstring& path)
{
    std::string text;
    FILE* file = _wfopen(path.c_str(), L"rb");
    // A file that cannot be opened gives an empty vector, which then fails the comparison with the
    // resource bytes.
    if (file) {
        char buffer[4096];
        size_t read;
        while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
            text.append(buffer, read);
        fclose(file);
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(PyreltDialog, StartUpWritesTheResourcesAndReadsTheDeviceDescription)
{
    MessageBoxRecorder boxes;
    g_updateStatusMessage = RegisterWindowMessageW(MessageNames::kUpdateStatus);
    ProbedPyreltDialog dialog;
    std::wstring english, chinese[2], offerPath, payloadPath;
    dialog.probe = [&](ProbedPyreltDialog& d) {
        english = d.Caption(IDC_START);
        // 2052 and 1033 are the Windows language ids for Simplified Chinese and US English. The
        // password dialog test selects Chinese with 1 instead.
        d.ApplyLanguage(2052);
        chinese[0] = d.Caption(IDC_START);
        chinese[1] = d.Caption(IDC_ADMIN);
        d.ApplyLanguage(1033);

        // A description file replaced after start-up does not change what the copy updates.
        const char* forged = "0x1111\r\n0x2222\r\n0xff0b\r\n0x0104\r\n0x02\r\n0\r\n";
        WriteWholeFile(d.DeviceInfoPath().Str(), forged, strlen(forged));
        offerPath = d.OfferPath().Str();
        payloadPath = d.PayloadPath().Str();
        d.LoadDeviceInfo();
    };
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(boxes.texts.empty());

    EXPECT_EQ(english, L"Start");
    EXPECT_EQ(chinese[0], L"开始升级");
    EXPECT_EQ(chinese[1], L"管理配置");

    // The files are this process's own.
    EXPECT_EQ(offerPath, ProcessTempFilePath(L"ImgPacketFile.offer", L".bin"));
    EXPECT_NE(payloadPath.find(std::to_wstring(GetCurrentProcessId())), std::wstring::npos);
    EXPECT_EQ(FileBytes(offerPath), ResourceBytes(L"FIRE_WARE", IDR_FIRE_WARE));
    EXPECT_EQ(FileBytes(payloadPath), ResourceBytes(L"FIRE_WARE2", IDR_FIRE_WARE2));
    // The extracted files outlive DoModal, so their bytes must be compared before this call
    // deletes them.
    dialog.RemoveExtractedFiles();
    EXPECT_EQ(GetFileAttributesW(offerPath.c_str()), INVALID_FILE_ATTRIBUTES);
    // Only the vendor and product ids tell the two descriptions apart: the replaced file would
    // give 0x1111 and 0x2222, while its other three checked values are the same.
    EXPECT_EQ(g_deviceInfoValues.vendorId, 0x38EE);
    EXPECT_EQ(g_deviceInfoValues.productId, 0x0023);
    EXPECT_EQ(g_deviceInfoValues.usagePage, 0xFF0B);
    EXPECT_EQ(g_deviceInfoValues.usage, 0x0104);
    EXPECT_EQ(g_deviceInfoValues.reportCapsCheck, 2);
}

TEST(PyreltDialog, StartWithoutDeviceLogsFindNoDevice)
{
    MessageBoxRecorder boxes;
    ProbedPyreltDialog dialog;
    std::wstring log;
    dialog.probe = [&](ProbedPyreltDialog& d) {
        d.ClickStart();
        d.WaitForUpdate();
        log = d.LogText();
    };
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    // Tells a finished run from one on which WaitForUpdate gave up.
    EXPECT_FALSE(dialog.IsUpdateRunning());
    EXPECT_NE(log.find(L"Ready to Update"), std::wstring::npos) << log;
    EXPECT_NE(log.find(L"Find no device"), std::wstring::npos) << log;
}

TEST(DialogLayer, FileDialogFilterAndStringFormatting)
{
    std::wstring filter = CFileDialog::ConvertFilter(L"FIREWARE (*.bin)|*.bin|All (*.*)|*.*||");
    // Each bar becomes a zero and two more are appended: 38 characters in, 40 out. The explicit
    // length keeps the constructor from stopping at the first zero.
    EXPECT_EQ(filter, std::wstring(L"FIREWARE (*.bin)\0*.bin\0All (*.*)\0*.*\0\0\0\0", 40));
    // Without the closing "||" the list still ends with two zeros.
    std::wstring open = CFileDialog::ConvertFilter(L"Text|*.txt");
    EXPECT_EQ(open, std::wstring(L"Text\0*.txt\0\0", 12));

    CString text;
    text.Format(L"%ls rst %d.", std::wstring(600, L'x').c_str(), 16);
    // The 8 are the characters of " rst 16." after the 600 x's, a result too long for a small
    // fixed buffer.
    EXPECT_EQ(text.GetLength(), 600 + 8);
    EXPECT_EQ(text.Mid(600), CString(L" rst 16."));
}

size_t Count(const std::wstring& text, const wchar_t* part)
{
    size_t count = 0;
    // The search resumes one character after each match's start, so overlapping matches count too.
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(PyreltDialog, ReplacedImageFileIsNotInstalledAndASecondStartIsRefused)
{
    sim::ScopedBus bus;
    sim::CfuConfig config;
    // These ids equal the ones in the program's own device description, so this run gets past the
    // device search.
    config.vendorId = 0x38EE;
    config.productId = 0x0023;
    auto device = bus->addCfuDevice("cfu", config);

    MessageBoxRecorder boxes;
    ProbedPyreltDialog dialog;
    std::wstring log;
    bool runningAfterStart = false;
    dialog.probe = [&](ProbedPyreltDialog& d) {
        // A payload of the right shape but not the program's own.
        std::vector<uint8_t> other(57 * 10, 0x5A);
        // The swap has to come after start-up has written the file and before the click. The 570
        // bytes are ten records of 57, so only the content differs from what is expected.
        ASSERT_TRUE(WriteWholeFile(d.PayloadPath().Str(), other.data(), other.size()));
        d.ClickStart();
        runningAfterStart = d.IsUpdateRunning();
        d.ClickStart();   // refused: one update at a time
        d.WaitForUpdate();
        log = d.LogText();
    };
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(runningAfterStart);
    // A single line shows that the second click started no run of its own.
    EXPECT_EQ(Count(log, L"Ready to Update"), 1u) << log;
    EXPECT_EQ(Count(log, L"Add CFU bank0 image fail, rst 10."), 1u) << log;
    // The run stopped before any offer reached the device.
    EXPECT_TRUE(device->snapshot().offers.empty());
}

}  // namespace
