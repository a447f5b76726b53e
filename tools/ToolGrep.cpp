// SPDX-License-Identifier: MIT
// grep: every match in every memo's stored text of a memo store, as the search across all memos
// finds them.
#include "Tool.h"

#include "search/LineMatcher.h"
#include "search/MemoSearch.h"
#include "storage/MMemoReader.h"

#include <QString>

#include <charconv>
#include <cstdio>
#include <string>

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

    std::unique_ptr<TLineMatcher> matcher;
    try {
        TSynSearchOptions options;
        if (matchCase)
            options.Include(ssoMatchCase);
        if (wholeWord)
            options.Include(ssoWholeWord);
        matcher = CreateLineMatcher(pattern, options, regex);
    } catch (const ESearchError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }

    std::string out;
    out.reserve(FlushBytes + 4096);
    TScanEnd end = TScanEnd::Done;
    try {
        TMemoReader reader(file);
        reader.ForEachContent(TMemoReader::TOrder::IdAscending, [&](int id, std::string_view text) {
            end = SearchUtf8(*matcher, text, [&](int line, QStringView, const TLineMatches& matches) {
                AppendNumber(out, id);
                out += '\t';
                AppendNumber(out, line);
                out += '\t';
                for (size_t m = 0; m < matches.size(); ++m) {
                    if (m > 0)
                        out += ' ';
                    AppendNumber(out, matches[m].CharStart);
                    out += '-';
                    AppendNumber(out, matches[m].CharEnd);
                }
                out += '\n';
                if (out.size() >= FlushBytes) {
                    std::fwrite(out.data(), 1, out.size(), stdout);
                    out.clear();
                }
            });
            return end == TScanEnd::Done;
        });
    } catch (const std::exception& e) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
        std::fprintf(stderr, "velumora-tool grep: %s\n", e.what());
        return 1;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (std::fflush(stdout) != 0)
        return 1;
    if (end == TScanEnd::Abandoned) {
        std::fputs("velumora-tool grep: the regular expression reached its match limit; the search was stopped\n", stderr);
        return 3;
    }
    return 0;
}
