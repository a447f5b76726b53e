// SPDX-License-Identifier: MIT
// The few operations that differ between Windows and other systems.
#pragma once

#include <functional>

enum class TMessageSound { Default, Error };

// The system's message sound (Windows: MessageBeep with MB_OK or MB_ICONERROR).
void PlayMessageSound(TMessageSound sound);

// Calls OnEnd on the event loop when the process is asked to end by the system: SIGTERM, SIGINT or
// SIGHUP on Unix (a terminal closed, a logout, kill), a console close or shutdown on Windows.
// Call once, after the QApplication exists.
void InstallEndRequestHandler(std::function<void()> onEnd);
