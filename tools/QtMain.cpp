// SPDX-License-Identifier: MIT
// velumora-tool-qt: the commands of velumora-tool that need Qt; velumora-tool runs this program
// with its own arguments for them.
#include "Tool.h"

#include <cstdio>
#include <string_view>

namespace {

struct TSubCommand
{
    std::string_view Name;
    int (*Run)(std::span<char* const>);
};

constexpr TSubCommand SubCommands[] = {
    {"tokens", RunTokens}, {"detect", RunDetect}, {"load", RunLoad}, {"replace", RunReplace}, {"grep", RunGrep},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2) {
        const std::string_view name = argv[1];
        for (const auto& c : SubCommands)
            if (c.Name == name)
                return c.Run(std::span<char* const>(argv + 2, argv + argc));
    }
    std::fputs("usage: velumora-tool COMMAND ...   (velumora-tool-qt runs the commands of velumora-tool that need Qt)\n", stderr);
    return 2;
}
