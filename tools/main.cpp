// SPDX-License-Identifier: MIT
// velumora-tool: small command-line helpers over the core library, for checks and benchmarks.
// find runs here, on the search engines alone, so that it starts without loading Qt; every other
// command is run by velumora-tool-qt, which lies beside this program in a build tree and in
// libexec/velumora where it is installed.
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
    {"detect", "detect FILE               print the detected character code of FILE:\n"
               "                            its code-page number, then its name", nullptr},
    {"load", "load FILE                 decode FILE and write it as UTF-8", nullptr},
    {"find", "find [--regex] [--match-case] [--whole-word] [--] PATTERN FILE\n"
             "                            print the match marks of each line", RunFind},
    {"replace", "replace [--regex] [--match-case] [--whole-word] [--] PATTERN REPLACEMENT FILE\n"
                "                            replace every match once, write UTF-8 with CR LF", nullptr},
    {"grep", "grep [--regex] [--match-case] [--whole-word] [--] PATTERN MEMO_DB\n"
             "                            print every match in every memo's stored text", nullptr},
};

void PrintUsage(std::FILE* stream)
{
    std::fputs("usage: velumora-tool COMMAND ...\n"
               "       velumora-tool help [COMMAND] | COMMAND --help | --help | --version\n"
               "commands:\n", stream);
    for (const auto& c : SubCommands)
        std::fprintf(stream, "  %.*s\n", int(c.Usage.size()), c.Usage.data());
}

int Usage()
{
    PrintUsage(stderr);
    return 2;
}

// Prints to standard output: the exit status of --help, help and --version.
int Answer(void (*print)(std::FILE*, const TSubCommand*), const TSubCommand* command)
{
    print(stdout, command);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

void PrintCommandUsage(std::FILE* stream, const TSubCommand* command)
{
    if (!command) {
        PrintUsage(stream);
        return;
    }
    std::fprintf(stream, "usage: velumora-tool %.*s\n", int(command->Usage.size()), command->Usage.data());
}

void PrintVersion(std::FILE* stream, const TSubCommand*)
{
    std::fputs("velumora-tool " VELUMORA_VERSION "\n", stream);
}

const TSubCommand* FindSubCommand(std::string_view name)
{
    for (const auto& c : SubCommands)
        if (c.Name == name)
            return &c;
    return nullptr;
}

// True when --help comes before the arguments end or a "--" ends the options.
bool AsksForHelp(std::span<char* const> args)
{
    for (const char* arg : args) {
        if (std::strcmp(arg, "--") == 0)
            return false;
        if (std::strcmp(arg, "--help") == 0)
            return true;
    }
    return false;
}

// velumora-tool-qt: beside this program in a build tree, in the program's own folder under
// libexec where it is installed.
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
    const std::string folder = slash == std::string::npos ? std::string(".") : self.substr(0, slash);
    const std::string beside = folder + "/velumora-tool-qt";
    if (access(beside.c_str(), X_OK) == 0)
        return beside;
    return folder + "/" VELUMORA_QT_TOOL_FROM_BIN "/velumora-tool-qt";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h")
        return Answer(PrintCommandUsage, nullptr);
    if (name == "--version")
        return Answer(PrintVersion, nullptr);
    if (name == "help") {
        if (argc == 2)
            return Answer(PrintCommandUsage, nullptr);
        const TSubCommand* command = FindSubCommand(argv[2]);
        if (!command || argc > 3)
            return Usage();
        return Answer(PrintCommandUsage, command);
    }
    const TSubCommand* command = FindSubCommand(name);
    if (!command)
        return Usage();
    const std::span<char* const> args(argv + 2, argv + argc);
    if (AsksForHelp(args))
        return Answer(PrintCommandUsage, command);
    if (command->Run)
        return command->Run(args);
    const std::string qtTool = QtToolPath(argv[0]);
    execv(qtTool.c_str(), argv);
    std::fprintf(stderr, "velumora-tool: %s: %s\n", qtTool.c_str(), std::strerror(errno));
    return 2;
}
