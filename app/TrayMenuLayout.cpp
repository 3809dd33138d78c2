/*
 * Picks the layout for the tray menu by building the skin's menu once as a trial and searching the
 * resulting tree for an "exit" item. The trial tree is thrown away; the caller gets only the
 * layout's name or text and builds the menu from that.
 */
#include "app/TrayMenuLayout.h"

#include "app/log/AppLog.h"
#include "link/TextConvert.h"

#include "duilib/UIlib.h"

using namespace DuiLib;

namespace TrayMenuLayout {
namespace {

// This text is returned without the trial, so an edit here must keep it well formed and keep the
// element named "exit".
constexpr const wchar_t* kBuiltInMenu =
    L"<Window><Menu bkcolor=\"#FF20232A\" bordercolor=\"#FF3A404C\" bordersize=\"1\" inset=\"2,2,2,2\" "
    L"itemtextcolor=\"#FFE6E8EC\" itemhotbkcolor=\"#FF2E333D\" itemhottextcolor=\"#FFFFFFFF\">"
    L"<MenuElement name=\"setwnd_menu\" text=\"setting_menu_text\" resourcetext=\"true\" height=\"30\" "
    L"width=\"150\"/>"
    L"<MenuElement name=\"about_menu\" text=\"about_menu_text\" resourcetext=\"true\" height=\"30\" width=\"150\"/>"
    L"<MenuElement name=\"exit\" text=\"exit_menu_text\" resourcetext=\"true\" height=\"30\" width=\"150\"/>"
    L"</Menu></Window>";

// Searches depth first and accepts only a menu element, so another kind of control named "exit"
// does not count.
bool HasExitItem(CControlUI* control)
{
    if (control == nullptr)
        return false;
    if (control->GetInterface(_T("MenuElement")) != nullptr && control->GetName() == _T("exit"))
        return true;
    if (auto* container = static_cast<CContainerUI*>(control->GetInterface(_T("Container"))))
        for (int i = 0; i < container->GetCount(); ++i)
            if (HasExitItem(container->GetItemAt(i)))
                return true;
    return false;
}

}  // namespace

const wchar_t* Choose(const wchar_t* skinMenu)
{
    CDialogBuilder builder;
    CControlUI* root = builder.Create(skinMenu, nullptr, nullptr, nullptr);
    // A failed build leaves root null, which HasExitItem answers with false, so both failures take
    // the same path.
    const bool usable = HasExitItem(root);
    delete root;
    if (usable)
        return skinMenu;
    // An empty builder error means the layout did build and only the item was absent.
    const CDuiString reason = builder.GetLastError().IsEmpty() ? CDuiString(_T("it has no \"exit\" item"))
                                                                : builder.GetLastError();
    WriteLogFormat("tray menu \"%s\" not used, the program's own items are shown: %s", WideToUtf8(skinMenu).c_str(),
                   WideToUtf8(reason.GetData()).c_str());
    return kBuiltInMenu;
}

}  // namespace TrayMenuLayout
