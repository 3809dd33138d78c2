/*
 * Fills the page's labels, picture and check box, looking up each child control by name and
 * keeping its pointer for later calls. A text line goes through SetLine, which gets the template
 * from Translate and puts the value into it. The start-up check box follows what the autostart
 * functions report. A child that is not found is skipped.
 */
#include "app/about/AboutControlUI.h"

#include "app/about/AutoStart.h"

using namespace DuiLib;

CControlUI* CAboutControlUI::Child(CControlUI*& cache, LPCTSTR name)
{
    if (cache == nullptr) cache = FindSubControl(name);
    return cache;
}

// The "text_test" label does the lookup: it is given the key and its GetText is read back. Each
// call overwrites that label, so the result is returned as a copy.
CDuiString CAboutControlUI::Translate(LPCTSTR textKey)
{
    CControlUI* label = FindSubControl(_T("text_test"));
    if (label == nullptr) return textKey;
    label->SetText(textKey);
    return label->GetText();
}

void CAboutControlUI::SetLine(CControlUI*& cache, LPCTSTR name, LPCTSTR templateKey, const CDuiString& value)
{
    CControlUI* label = Child(cache, name);
    if (label == nullptr) return;
    // The template's one "%s" takes the value; the text is composed here, not a key.
    std::wstring text = Translate(templateKey).GetData();
    const size_t place = text.find(L"%s");
    // Plain replacement, not a format call: "Version %s" with "1.2" becomes "Version 1.2", and a
    // percent sign in the value has no effect.
    if (place != std::wstring::npos) text.replace(place, 2, value.GetData());
    label->SetResourceText(false);
    label->SetText(text.c_str());
}

void CAboutControlUI::SetDeviceNameText(LPCTSTR name)
{
    SetLine(m_deviceName, _T("about_device_name"), _T("about_device_name_text"), Translate(name));
}

void CAboutControlUI::SetFirmwareVersionText(LPCTSTR version)
{
    SetLine(m_firmwareVersion, _T("about_firmware_version"), _T("about_firmware_version_text"), version);
}

void CAboutControlUI::SetDongleVersionText(LPCTSTR version)
{
    SetLine(m_dongleVersion, _T("about_dongle_version"), _T("about_dongle_versio_text"), version);
}

void CAboutControlUI::SetCurrentVersionText(LPCTSTR version)
{
    SetLine(m_currentVersion, _T("about_current_version"), _T("about_current_version_text"), version);
}

void CAboutControlUI::ShowFirmwareVersion(bool show)
{
    if (CControlUI* label = Child(m_firmwareVersion, _T("about_firmware_version"))) label->SetVisible(show);
}

void CAboutControlUI::ShowDongleVersion(bool show)
{
    if (CControlUI* label = Child(m_dongleVersion, _T("about_dongle_version"))) label->SetVisible(show);
}

void CAboutControlUI::SetDeviceImage(int modelIndex)
{
    CControlUI* image = Child(m_deviceImage, _T("device_img"));
    if (image == nullptr) return;
    // Stays in use for a model index without its own case, such as 5.
    LPCTSTR file = _T("file='About/T4416_mousea.png'");
    switch (modelIndex) {
    case 4: file = _T("file='About/about_mouse.png'"); break;
    case 6: file = _T("file='About/ZETRI_mouse.png'"); break;
    case 8:
    case 10:
    case 12:
    case 14:
    case 16: file = _T("file='About/T4406_mousea.png'"); break;
    case 17: file = _T("file='About/T4402_mousea.png'"); break;
    default: break;
    }
    image->SetBkImage(file);
}

void CAboutControlUI::SelectStartOnBoot(bool on)
{
    if (auto* check = dynamic_cast<COptionUI*>(Child(m_startOnBoot, _T("start_on_boot")))) check->Selected(on, false);
}

void CAboutControlUI::InitAutoStartCheck() { SelectStartOnBoot(autostart::InitCheck()); }

bool CAboutControlUI::SetAutoStart(bool enable)
{
    const bool now = autostart::Set(enable);
    // The box already shows the user's choice, so only a differing result moves it: enable true
    // with now false clears it.
    if (now != enable) SelectStartOnBoot(now);
    return now;
}
