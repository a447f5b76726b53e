// SPDX-License-Identifier: MIT
#include "Tool.h"

#include <cstdio>

int RunTokens(std::span<char* const>)
{
    std::fputs("tokens: not available yet\n", stderr);
    return 1;
}
