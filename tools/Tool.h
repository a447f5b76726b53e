// SPDX-License-Identifier: MIT
// Sub-commands of velumora-tool. Each takes the arguments after its own name and returns the exit status.
#pragma once

#include <span>
#include <string_view>

int RunTokens(std::span<char* const> args);
int RunDetect(std::span<char* const> args);
int RunLoad(std::span<char* const> args);
int RunFind(std::span<char* const> args);
int RunReplace(std::span<char* const> args);
int RunGrep(std::span<char* const> args);
