// SPDX-License-Identifier: MIT
#include "Tool.h"

#include <cstdio>

int RunDetect(std::span<char* const>)
{
    std::fputs("detect: not available yet\n", stderr);
    return 1;
}

int RunLoad(std::span<char* const>)
{
    std::fputs("load: not available yet\n", stderr);
    return 1;
}
