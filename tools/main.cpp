// SPDX-License-Identifier: MIT
// velumora-tool: small command-line helpers over the core library, for checks and benchmarks.
// find runs here, on the search engines alone, so that it starts without loading Qt; every other
// command is run by velumora-tool-qt, which lies beside this program.
#include "Tool.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

struct TSubCommand
{
    std::string_view Name;
    std::string_view Usage;
    int (*Run)(std::span<char* const>); // null: run by velumora-tool-qt
};

constexpr TSubCommand SubCommands[] = {
    {"tokens", "tokens [--summary] FILE   print the Markdown tokens of each line", nullptr},
    {"detect", "detect FILE               print the detected character code of FILE", nullptr},
    {"load", "load FILE                 decode FILE and write it as UTF-8", nullptr},
    {"find", "find [--regex] [--match-case] [--whole-word] [--] PATTERN FILE\n"
             "                            print the match marks of each line", RunFind},
    {"replace", "replace [--regex] [--match-case] [--whole-word] [--] PATTERN REPLACEMENT FILE\n"
                "                            replace every match once, write UTF-8 with CR LF", nullptr},
    {"grep", "grep [--regex] [--match-case] [--whole-word] [--] PATTERN MEMO_DB\n"
             "                            print every match in every memo's stored text", nullptr},
};

int Usage()
{
    std::fputs("usage: velumora-tool COMMAND ...\n", stderr);
    for (const auto& c : SubCommands)
        std::fprintf(stderr, "  %.*s\n", int(c.Usage.size()), c.Usage.data());
    return 2;
}

// velumora-tool-qt in the folder of this program.
std::string QtToolPath(const char* argv0)
{
    std::string self;
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0)
        self.assign(path, std::size_t(n));
    else
        self = argv0;
    const std::size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/velumora-tool-qt";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string_view name = argv[1];
    for (const auto& c : SubCommands) {
        if (c.Name != name)
            continue;
        if (c.Run)
            return c.Run(std::span<char* const>(argv + 2, argv + argc));
        const std::string qtTool = QtToolPath(argv[0]);
        execv(qtTool.c_str(), argv);
        std::fprintf(stderr, "velumora-tool: %s: %s\n", qtTool.c_str(), std::strerror(errno));
        return 2;
    }
    return Usage();
}
