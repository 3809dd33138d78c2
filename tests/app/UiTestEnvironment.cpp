/*
 * Prepares the UI library once per test process and pumps its messages by hand, so a test can wait
 * on a condition while its windows keep working.
 */
#include "UiTestEnvironment.h"

#include "app/ControlFactories.h"
#include "app/RegisteredMessages.h"
#include "tests/ui/UiTestSupport.h"

using namespace DuiLib;

std::wstring SkinFolder() { return uitest::ShippedSkinFolder(); }

void PrepareUi()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    CoInitialize(nullptr);
    uitest::UseShippedSkin();
    CResourceManager::GetInstance()->LoadResource(_T("res.xml"), nullptr);
    RegisterControlFactories();
    RegisterAppActiveMessage();
    RegisterSharedMessages();
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done() && GetTickCount64() < deadline) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!CPaintManagerUI::TranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            // Messages behind the one that met the condition stay queued for the next pump.
            if (done())
                break;
        }
        // Wakes on new input or after 5 ms, so a condition another thread sets without posting a
        // message is still noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return done();
}

void PumpFor(DWORD ms)
{
    // The condition is never met, so the whole time is spent pumping.
    PumpUntil([] { return false; }, ms);
}

void PlaceShippedLanguageConfig()
{
    const std::wstring target = std::wstring(CPaintManagerUI::GetInstancePath().GetData()) + L"DefaultData\\";
    // Fails without effect when the folder exists; the copy below then overwrites an earlier file.
    CreateDirectoryW(target.c_str(), nullptr);
    CopyFileW((SkinFolder() + L"..\\DefaultData\\Language.config").c_str(), (target + L"Language.config").c_str(),
              FALSE);
}
