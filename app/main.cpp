// SPDX-License-Identifier: MIT
// Program entry.
#include "app/Program.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv);
}
