// SPDX-License-Identifier: MIT
// grep: every match in every memo's stored text of a memo store, as the search across all memos
// finds them.
#include "Tool.h"

#include "search/LineMatcher.h"
#include "search/MemoSearch.h"
#include "storage/MMemoReader.h"

#include <QString>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// Output is gathered and written in large pieces.
constexpr std::size_t FlushBytes = std::size_t(1) << 20;

int GrepUsage()
{
    std::fputs("usage: velumora-tool grep [--regex] [--match-case] [--whole-word] [--] PATTERN MEMO_DB\n", stderr);
    return 2;
}

void AppendNumber(std::string& out, int value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, size_t(end - digits));
}

// The memos of one range of ids, searched on one connection with one matcher.
struct TGrepPart
{
    QString File;
    std::unique_ptr<TLineMatcher> Matcher;
    std::string Out;
    std::string Error;
    TScanEnd End = TScanEnd::Done;

    // Searches the ids from Low to High; with Write the output goes to standard output as it
    // grows, else it is kept in Out. Stops when Stop is set, and sets it when the search gives up.
    void Run(int low, int high, std::atomic<bool>& stop, bool write)
    {
        try {
            TMemoReader reader(File);
            reader.ForEachContent(TMemoReader::TOrder::IdAscending, low, high, [&](int id, std::string_view text) {
                End = SearchUtf8(*Matcher, text, [&](int line, QStringView, const TLineMatches& matches) {
                    AppendNumber(Out, id);
                    Out += '\t';
                    AppendNumber(Out, line);
                    Out += '\t';
                    for (size_t m = 0; m < matches.size(); ++m) {
                        if (m > 0)
                            Out += ' ';
                        AppendNumber(Out, matches[m].CharStart);
                        Out += '-';
                        AppendNumber(Out, matches[m].CharEnd);
                    }
                    Out += '\n';
                    if (write && Out.size() >= FlushBytes) {
                        std::fwrite(Out.data(), 1, Out.size(), stdout);
                        Out.clear();
                    }
                });
                if (End != TScanEnd::Done)
                    stop = true;
                return !stop;
            });
        } catch (const std::exception& e) {
            Error = e.what();
            stop = true;
        }
    }
};

} // namespace

int RunGrep(std::span<char* const> args)
{
    bool regex = false;
    bool matchCase = false;
    bool wholeWord = false;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--regex")
            regex = true;
        else if (arg == "--match-case")
            matchCase = true;
        else if (arg == "--whole-word")
            wholeWord = true;
        else if (arg == "--") {
            ++i;
            break;
        } else if (arg.starts_with("--"))
            return GrepUsage();
        else
            break;
    }
    if (args.size() - i != 2)
        return GrepUsage();
    const QString pattern = QString::fromLocal8Bit(args[i]);
    const QString file = QString::fromLocal8Bit(args[i + 1]);
    if (pattern.isEmpty())
        return GrepUsage();

    TSynSearchOptions options;
    if (matchCase)
        options.Include(ssoMatchCase);
    if (wholeWord)
        options.Include(ssoWholeWord);
    std::unique_ptr<TLineMatcher> matcher;
    try {
        matcher = CreateLineMatcher(pattern, options, regex);
    } catch (const ESearchError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }

    // Two halves of the ids, each on a connection and with a matcher of its own: this thread
    // writes the first half as it goes, the second thread gathers the second half, written after.
    std::atomic<bool> stop{false};
    TGrepPart first;
    first.File = file;
    first.Matcher = std::move(matcher);
    TGrepPart second;
    second.File = file;
    try {
        second.Matcher = CreateLineMatcher(pattern, options, regex);
        TMemoReader reader(file);
        // Plain names: clang before 16 cannot capture structured bindings in a lambda.
        const auto range = reader.IdRange();
        const int low = range.first;
        const int high = range.second;
        const int middle = low + (high - low) / 2;
        std::thread other;
        if (high > low && std::thread::hardware_concurrency() > 1)
            other = std::thread([&] { second.Run(middle + 1, high, stop, false); });
        first.Run(low, other.joinable() ? middle : high, stop, true);
        if (other.joinable())
            other.join();
    } catch (const std::exception& e) {
        first.Error = e.what();
    }
    for (TGrepPart* part : {&first, &second}) {
        if (!part->Error.empty()) {
            std::fflush(stdout);
            std::fprintf(stderr, "velumora-tool grep: %s\n", part->Error.c_str());
            return 1;
        }
        std::fwrite(part->Out.data(), 1, part->Out.size(), stdout);
    }
    // The error indicator also tells of a large write that went past stdio's buffer and failed.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("velumora-tool grep: the output could not be written\n", stderr);
        return 1;
    }
    if (first.End == TScanEnd::Abandoned || second.End == TScanEnd::Abandoned) {
        std::fputs("velumora-tool grep: the regular expression reached its match limit; the search was stopped\n", stderr);
        return 3;
    }
    return 0;
}
