// SPDX-License-Identifier: MIT
// A search or replace through the current memo that may take long. Its work runs on a thread of
// its own while the window goes on painting and its timers run. Until ShowDelay has passed the
// user's input waits; then a dialog shows what is being done, how far it has come and a cancel
// button, and keeps input from the windows until the work ends. The cancel button, closing that
// dialog and the end of the program cancel the run, and the work stops within milliseconds.
#pragma once

#include <functional>

class QWidget;
class TSearchRun;

class TSearchProgress
{
public:
    // Runs Work for Run as above and returns when Work has ended; throws what Work throws.
    // Replacing: the dialog says that text is being replaced, else searched for.
    static void Run(QWidget* parent, TSearchRun& run, bool replacing, const std::function<void()>& work);

    // How long the work runs before its dialog shows, in milliseconds.
    static int ShowDelay;
};
