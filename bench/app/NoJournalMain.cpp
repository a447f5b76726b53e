// SPDX-License-Identifier: MIT
// The program as it runs without an edit journal: the peer against which the journal's cost per
// key is measured.
#include "app/FMain.h"
#include "app/Program.h"

int main(int argc, char** argv)
{
    TfrmMain::EditJournalEnabled = false;
    return RunProgram(argc, argv);
}
