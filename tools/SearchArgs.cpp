// SPDX-License-Identifier: MIT
#include "SearchArgs.h"

#include "search/SynEditRegexSearch.h"
#include "search/SynEditSearch.h"
#include "search/Utf8Line.h"

#include <cstdio>
#include <cstring>

// Turns the arguments of find and replace into options and positional arguments, builds the plain
// or regular-expression engine they ask for with the UTF-8 pattern decoded to UTF-16, and maps a
// thrown search error to an exit status.
bool ParseSearchArgs(std::span<char* const> args, std::size_t positional, TSearchArgs& out)
{
    bool optionsEnded = false;
    for (const char* arg : args) {
        // Once "--" is seen every later argument is positional, so a pattern starting with -- can
        // be given; before it, any other argument beginning with -- makes the parse fail.
        if (!optionsEnded && std::strcmp(arg, "--") == 0)
            optionsEnded = true;
        else if (!optionsEnded && std::strcmp(arg, "--regex") == 0)
            out.Regex = true;
        else if (!optionsEnded && std::strcmp(arg, "--match-case") == 0)
            out.Options.Include(ssoMatchCase);
        else if (!optionsEnded && std::strcmp(arg, "--whole-word") == 0)
            out.Options.Include(ssoWholeWord);
        else if (!optionsEnded && arg[0] == '-' && arg[1] == '-')
            return false;
        else
            out.Positional.push_back(arg);
    }
    // Too few and too many both fail: find with only a pattern has 1 positional argument against
    // the 2 it needs.
    return out.Positional.size() == positional;
}

std::unique_ptr<TSynEditSearchCustom> MakeSearchEngine(const TSearchArgs& args, const char* pattern)
{
    std::unique_ptr<TSynEditSearchCustom> engine;
    if (args.Regex)
        engine = std::make_unique<TSynEditRegexSearch>();
    else
        engine = std::make_unique<TSynEditSearch>();
    engine->SetOptions(args.Options);
    std::vector<char16_t> units;
    const std::size_t n = DecodeUtf8(reinterpret_cast<const unsigned char*>(pattern), std::strlen(pattern), units);
    engine->SetPattern(std::u16string_view(units.data(), n));
    return engine;
}

int SearchFailed(const ESearchError& e)
{
    std::fprintf(stderr, "%s\n", e.what());
    return dynamic_cast<const ESearchPatternError*>(&e) ? 2 : 1;
}
