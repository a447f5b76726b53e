// SPDX-License-Identifier: MIT
// Throughput of the Markdown tokenizer on a generated memo, and time on hostile lines.
#include "MarkdownSample.h"

#include "highlight/SynHighlighterMarkdown.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// Splits at '\n' into UTF-16 lines without their breaks; since the memo ends with a break, the
// last element is an empty line.
std::vector<std::u16string> SampleLines(std::size_t bytes)
{
    const QString text = QString::fromUtf8(MakeMarkdownSample(bytes));
    std::vector<std::u16string> lines;
    for (const QString& line : text.split(u'\n'))
        lines.emplace_back(reinterpret_cast<const char16_t*>(line.utf16()), std::size_t(line.size()));
    return lines;
}

// Steps through every token of every line, as the editor does; bytes are UTF-8 bytes of the memo.
void BM_TokenizeMemo(benchmark::State& state)
{
    // The memo can be longer than this, because the generator stops only after passing the size,
    // so the reported byte rate counts slightly fewer bytes than were tokenized.
    const std::size_t bytes = std::size_t(state.range(0));
    const std::vector<std::u16string> lines = SampleLines(bytes);
    TSynMarkdownSyn syn;
    std::size_t tokens = 0;
    for (auto _ : state) {
        // Reset on every pass so each pass starts from the same state, not from whatever the last
        // line of the previous pass left behind.
        syn.ResetRange();
        for (const auto& line : lines) {
            syn.SetLine(line);
            while (!syn.GetEol()) {
                // The count grows over all iterations and goes to DoNotOptimize, so the stepping
                // loop cannot be dropped as unused work.
                ++tokens;
                syn.Next();
            }
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}
// 1 << 20 is 1,048,576 bytes of memo.
BENCHMARK(BM_TokenizeMemo)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Appends whole pieces until the length is reached, so the result can be longer by up to one piece
// minus one: " _x" with 100000 gives 33,334 pieces, 100,002 characters; "[[a " gives exactly
// 100,000.
std::u16string Repeat(std::u16string_view piece, std::size_t length)
{
    std::u16string s;
    while (s.size() < length)
        s += piece;
    return s;
}

// One line of 100,000 characters made to make a backtracking matcher work hard.
void BM_HostileLine(benchmark::State& state, std::u16string line)
{
    TSynMarkdownSyn syn;
    std::vector<TToken> tokens;
    for (auto _ : state)
        benchmark::DoNotOptimize(TokenizeLine(syn, line, {}, tokens));
    // Items are the characters of the line, one line per iteration.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(line.size()));
}
BENCHMARK_CAPTURE(BM_HostileLine, asterisks, std::u16string(100000, u'*'))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileLine, underscores, std::u16string(100000, u'_'))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileLine, brackets, std::u16string(100000, u'['))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileLine, unclosed_underscores, Repeat(u" _x", 100000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileLine, unclosed_wiki_links, Repeat(u"[[a ", 100000))->Unit(benchmark::kMillisecond);
// An opening fence, 100,000 letters, then a vertical tab before the last letter; 100,007
// characters in all.
BENCHMARK_CAPTURE(BM_HostileLine, fence_with_inner_break, u"``` " + std::u16string(100000, u'a') + u" \x0bx")
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
