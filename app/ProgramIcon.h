// SPDX-License-Identifier: MIT
// The program's icon, for the main window and every dialog.
#pragma once

#include <QIcon>

// The icon theme's "velumora" where the program is installed, else the same icon built into the
// program (every drawn size and the SVG).
QIcon ProgramIcon();
