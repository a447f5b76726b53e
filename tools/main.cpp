// SPDX-License-Identifier: MIT
// velumora-tool: small command-line helpers over the core library, for checks and benchmarks.
#include "Tool.h"

#include <cstdio>
#include <string_view>

namespace {

struct TSubCommand
{
    std::string_view Name;
    std::string_view Usage;
    int (*Run)(std::span<char* const>);
};

constexpr TSubCommand SubCommands[] = {
    {"tokens", "tokens [--summary] FILE   print the Markdown tokens of each line", RunTokens},
    {"detect", "detect FILE               print the detected character code of FILE", RunDetect},
    {"load", "load FILE                 decode FILE and write it as UTF-8", RunLoad},
    {"find", "find [--regex] [--match-case] [--whole-word] [--] PATTERN FILE\n"
             "                            print the match marks of each line", RunFind},
    {"replace", "replace [--regex] [--match-case] [--whole-word] [--] PATTERN REPLACEMENT FILE\n"
                "                            replace every match once, write UTF-8 with CR LF", RunReplace},
    {"grep", "grep [--regex] [--match-case] [--whole-word] [--] PATTERN MEMO_DB\n"
             "                            print every match in every memo's stored text", RunGrep},
};

int Usage()
{
    std::fputs("usage: velumora-tool COMMAND ...\n", stderr);
    for (const auto& c : SubCommands)
        std::fprintf(stderr, "  %.*s\n", int(c.Usage.size()), c.Usage.data());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string_view name = argv[1];
    for (const auto& c : SubCommands)
        if (c.Name == name)
            return c.Run(std::span<char* const>(argv + 2, argv + argc));
    return Usage();
}
