// Which layout the tray menu is built from. The tray menu is the only way to end the program, so a skin menu
// that cannot be built or has lost its "exit" item is replaced by the program's own items.
#pragma once

namespace TrayMenuLayout {

// skinMenu when it builds and holds an "exit" item; otherwise (logged with the file and the reason) the
// inline layout of the program's own items "setwnd_menu", "about_menu" and "exit".
const wchar_t* Choose(const wchar_t* skinMenu);

}  // namespace TrayMenuLayout
