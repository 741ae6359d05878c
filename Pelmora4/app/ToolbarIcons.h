#pragma once

#include <QIcon>

// The images of the main toolbar's buttons and the program icon, drawn in code.
namespace ToolbarIcons {

// Image of a command's button (new, open, save, print, check, search, system menu,
// undo, redo); a null icon for others.
QIcon For(int commandId);
QIcon ProgramIcon();

} // namespace ToolbarIcons
