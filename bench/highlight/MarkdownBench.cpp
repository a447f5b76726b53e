// SPDX-License-Identifier: MIT
// Throughput of the Markdown tokenizer on a generated memo, and time on hostile lines.
#include "MarkdownSample.h"

#include "highlight/SynMarkdownSyn.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

std::vector<std::u16string> SampleLines(std::size_t Bytes)
{
    const QString Text = QString::fromUtf8(MakeMarkdownSample(Bytes));
    std::vector<std::u16string> Lines;
    for (const QString& Line : Text.split(u'\n'))
        Lines.emplace_back(reinterpret_cast<const char16_t*>(Line.utf16()), std::size_t(Line.size()));
    return Lines;
}

// Steps through every token of every line, as the editor does; bytes are UTF-8 bytes of the memo.
void BM_TokenizeMemo(benchmark::State& State)
{
    const std::size_t Bytes = std::size_t(State.range(0));
    const std::vector<std::u16string> Lines = SampleLines(Bytes);
    TSynMarkdownSyn Syn;
    std::size_t Tokens = 0;
    for (auto _ : State) {
        Syn.ResetRange();
        for (const auto& Line : Lines) {
            Syn.SetLine(Line);
            while (!Syn.GetEol()) {
                ++Tokens;
                Syn.Next();
            }
        }
        benchmark::DoNotOptimize(Tokens);
    }
    State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(Bytes));
}
BENCHMARK(BM_TokenizeMemo)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

std::u16string Repeat(std::u16string_view Piece, std::size_t Length)
{
    std::u16string s;
    while (s.size() < Length)
        s += Piece;
    return s;
}

// One line of 100,000 characters made to make a backtracking matcher work hard.
void BM_HostileLine(benchmark::State& State, std::u16string Line)
{
    TSynMarkdownSyn Syn;
    std::vector<TToken> Tokens;
    for (auto _ : State)
        benchmark::DoNotOptimize(TokenizeLine(Syn, Line, {}, Tokens));
    State.SetItemsProcessed(std::int64_t(State.iterations()) * std::int64_t(Line.size()));
}
BENCHMARK_CAPTURE(BM_HostileLine, asterisks, std::u16string(100000, u'*'))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileLine, underscores, std::u16string(100000, u'_'))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileLine, brackets, std::u16string(100000, u'['))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileLine, unclosed_underscores, Repeat(u" _x", 100000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileLine, unclosed_wiki_links, Repeat(u"[[a ", 100000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostileLine, fence_with_inner_break, u"``` " + std::u16string(100000, u'a') + u" \x0bx")
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
