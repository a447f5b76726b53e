// SPDX-License-Identifier: MIT
// The whole program: the command line (--help, --version), then the main window, then the settings
// and memo information dialogs, then the event loop. main() calls it; so do programs that run it
// with a setting of their own.
#pragma once

// Runs the program and returns its exit code.
int RunProgram(int argc, char** argv);
