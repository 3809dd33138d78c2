// Builds the shipped panel layouts onto a device page that sits in no window, with the paint manager of a
// small window of its own, as the page's panels are when the main window shows it. The builder must outlive
// the page: the panels leave its paint manager as they are destroyed.
#pragma once

#include "UiTestSupport.h"
#include "link/device/TolvarenUSBDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class PagePanelBuilder {
public:
    PagePanelBuilder() = default;
    ~PagePanelBuilder()
    {
        if (m_window != nullptr) DestroyWindow(m_window->GetHWND());
    }
    PagePanelBuilder(const PagePanelBuilder&) = delete;
    PagePanelBuilder& operator=(const PagePanelBuilder&) = delete;

    // The panel of "XML\CustomControlXML\<file>", added to page; null when the layout's root is no Panel.
    // The skin must be prepared first.
    template <typename Panel>
    Panel* Build(CTolvarenUSBDevice& page, const wchar_t* file)
    {
        if (m_window == nullptr) {
            m_window = std::make_unique<uitest::XmlWindow>(L"<Window size=\"100,100\"><VerticalLayout/></Window>");
            m_window->Create(nullptr, L"page panels", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 100, 100);
        }
        page.SetManager(&m_window->pm(), nullptr, false);
        DuiLib::CDialogBuilder builder;
        auto* panel = dynamic_cast<Panel*>(builder.Create((std::wstring(L"XML\\CustomControlXML\\") + file).c_str(),
                                                          nullptr, nullptr, &m_window->pm(), nullptr));
        if (panel != nullptr) page.Add(panel);
        return panel;
    }

private:
    std::unique_ptr<uitest::XmlWindow> m_window;
};
