// SPDX-License-Identifier: MIT
// The options of find and replace: --regex, --match-case, --whole-word and "--" before the pattern.
#pragma once

#include "search/SynEditSearchCustom.h"
#include "search/SynSearchOptions.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

struct TSearchArgs
{
    TSynSearchOptions Options;
    bool Regex = false;
    std::vector<const char*> Positional;
};

// Reads Args into Out; false unless they are known options and exactly Positional other arguments.
bool ParseSearchArgs(std::span<char* const> args, std::size_t positional, TSearchArgs& out);

// The engine the options ask for, with Pattern (UTF-8) set.
std::unique_ptr<TSynEditSearchCustom> MakeSearchEngine(const TSearchArgs& args, const char* pattern);

// Prints the engine's message on standard error and returns the exit status: 2 for a pattern
// that does not compile, 1 otherwise.
int SearchFailed(const ESearchError& e);
