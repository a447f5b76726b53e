// SPDX-License-Identifier: MIT
// Runs whole processes in turns and times each run: wall time from the spawn to the end, the
// processor time of the process (user and system) and its peak memory. Nothing runs between the
// clock and the process, no shell and no date command; commands take turns, run by run, so that
// a noisy machine slows every side alike.
//
// usage: interleave [--runs N] [--warmup N] [--output FILE] -- NAME COMMAND [ARG...] [:: NAME COMMAND [ARG...]]...
//
// Each command's standard output goes to FILE (default: a temporary file, never /dev/null, since
// some tools notice that and stop early), its standard error to FILE.err. A NAME that starts
// with "@" is a program that times its own work and prints the milliseconds as the last line of
// its output: that figure is its time, its processor time is not known. One line per command:
//   NAME  wall MEDIAN ms (MIN-MAX)  cpu MEDIAN ms  peak MiB
// and then, for each command after the first, the ratio of the first's median to its median.
// The exit status is 1 when a command fails.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <time.h>
#include <vector>

extern char** environ;

namespace {

struct TCommand
{
    std::string Name;
    bool Reported = false;
    std::vector<char*> Argv; // null-terminated
    std::vector<double> Wall;
    std::vector<double> Cpu;
    long PeakKiB = 0;
};

double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The last line of File as a number, or -1.
double LastNumber(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    std::string last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    char* end = nullptr;
    const double value = std::strtod(last.c_str(), &end);
    return end != last.c_str() ? value : -1;
}

// Runs Command once; false when it could not start or failed.
bool RunOnce(TCommand& command, const std::string& output, bool record)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string errors = output + ".err";
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const double start = Now();
    const int spawned = posix_spawnp(&pid, command.Argv[0], &actions, nullptr, command.Argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "interleave: cannot start %s: %s\n", command.Argv[0], std::strerror(spawned));
        return false;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            return false;
    const double wall = Now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "interleave: %s failed (status %d); see %s\n", command.Name.c_str(), status, errors.c_str());
        return false;
    }
    if (!record)
        return true;
    if (command.Reported) {
        const double reported = LastNumber(output);
        if (reported < 0) {
            std::fprintf(stderr, "interleave: %s printed no time\n", command.Name.c_str());
            return false;
        }
        command.Wall.push_back(reported);
    } else {
        command.Wall.push_back(wall);
        command.Cpu.push_back(double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                              double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
    }
    command.PeakKiB = std::max(command.PeakKiB, long(usage.ru_maxrss));
    return true;
}

int Usage()
{
    std::fputs("usage: interleave [--runs N] [--warmup N] [--output FILE] -- NAME COMMAND [ARG...] [:: NAME COMMAND [ARG...]]...\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 7;
    int warmup = 1;
    std::string output;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            break;
        if (i + 1 >= argc)
            return Usage();
        if (arg == "--runs")
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--warmup")
            warmup = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--output")
            output = argv[++i];
        else
            return Usage();
    }
    std::vector<TCommand> commands;
    for (++i; i < argc;) {
        TCommand command;
        command.Name = argv[i++];
        if (command.Name.starts_with("@")) {
            command.Reported = true;
            command.Name.erase(0, 1);
        }
        for (; i < argc && std::strcmp(argv[i], "::") != 0; ++i)
            command.Argv.push_back(argv[i]);
        ++i;
        if (command.Argv.empty())
            return Usage();
        command.Argv.push_back(nullptr);
        commands.push_back(std::move(command));
    }
    if (commands.empty())
        return Usage();
    if (output.empty()) {
        char name[] = "/tmp/interleave-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            return 1;
        close(fd);
        output = name;
    }
    for (int run = 0; run < warmup + runs; ++run)
        for (TCommand& command : commands)
            if (!RunOnce(command, output, run >= warmup))
                return 1;
    for (const TCommand& command : commands) {
        const auto [low, high] = std::minmax_element(command.Wall.begin(), command.Wall.end());
        std::printf("%-28s wall %9.1f ms (%.1f-%.1f)", command.Name.c_str(), Median(command.Wall), *low, *high);
        if (!command.Cpu.empty())
            std::printf("  cpu %9.1f ms", Median(command.Cpu));
        std::printf("  peak %6.1f MiB\n", double(command.PeakKiB) / 1024);
    }
    for (std::size_t k = 1; k < commands.size(); ++k)
        std::printf("ratio %s / %s: %.2f\n", commands[0].Name.c_str(), commands[k].Name.c_str(),
                    Median(commands[0].Wall) / std::max(1e-9, Median(commands[k].Wall)));
    return 0;
}
