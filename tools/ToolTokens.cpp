// SPDX-License-Identifier: MIT
// tokens: the Markdown tokens of each line of a UTF-8 file, as the editor would colour them.
//
// Lines end at LF; a CR before the LF is dropped. A final LF ends the last line and starts no
// further one, so "a\n" is one line and an empty file has none. A UTF-8 byte order mark at the
// start is not part of the text. Each line prints as
//   NUMBER TAB STATE TAB TOKENS
// where STATE is the state after the line as "State.Length" and TOKENS is "start+length=kind" for
// every token the tokenizer yields, separated by single spaces (positions in UTF-16 code units).
// With --summary only the number of lines, the number of tokens of each kind and the final state
// are printed.
#include "Tool.h"

#include "highlight/SynMarkdownSyn.h"

#include <QFile>
#include <QString>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Output collected in a large buffer and written in few calls.
class TOutput
{
public:
    TOutput() { FBuffer.reserve(Capacity + 256); }
    ~TOutput() { Flush(); }

    void Put(char c)
    {
        FBuffer += c;
    }
    void Put(std::string_view s) { FBuffer += s; }
    void Put(std::size_t Value)
    {
        char Digits[24];
        const auto [End, Error] = std::to_chars(Digits, Digits + sizeof Digits, Value);
        (void)Error;
        FBuffer.append(Digits, End);
    }
    void EndLine()
    {
        FBuffer += '\n';
        if (FBuffer.size() >= Capacity)
            Flush();
    }
    bool Flush()
    {
        if (!FBuffer.empty() && std::fwrite(FBuffer.data(), 1, FBuffer.size(), stdout) != FBuffer.size())
            FFailed = true;
        FBuffer.clear();
        return !FFailed;
    }
    bool Finish() { return Flush() && std::fflush(stdout) == 0; }

private:
    static constexpr std::size_t Capacity = 1 << 20;
    std::string FBuffer;
    bool FFailed = false;
};

void PutState(TOutput& Out, TRangeInfo State)
{
    Out.Put(std::size_t(State.State));
    Out.Put('.');
    Out.Put(std::size_t(State.Length));
}

int Usage()
{
    std::fputs("usage: velumora-tool tokens [--summary] FILE\n", stderr);
    return 2;
}

} // namespace

int RunTokens(std::span<char* const> args)
{
    bool Summary = false;
    const char* Path = nullptr;
    for (const char* Arg : args) {
        if (std::strcmp(Arg, "--summary") == 0)
            Summary = true;
        else if (!Path)
            Path = Arg;
        else
            return Usage();
    }
    if (!Path)
        return Usage();

    QFile File(QFile::decodeName(Path));
    if (!File.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", Path, qPrintable(File.errorString()));
        return 1;
    }
    QByteArray Bytes = File.readAll();
    if (File.error() != QFileDevice::NoError) {
        std::fprintf(stderr, "%s: %s\n", Path, qPrintable(File.errorString()));
        return 1;
    }
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        Bytes.remove(0, 3);
    const QString Text = QString::fromUtf8(Bytes);
    Bytes.clear();
    const std::u16string_view All(reinterpret_cast<const char16_t*>(Text.utf16()), std::size_t(Text.size()));

    TSynMarkdownSyn Syn;
    TOutput Out;
    std::array<std::size_t, TokenKindCount> Counts{};
    std::size_t LineCount = 0;
    std::size_t Start = 0;
    std::string Tokens;
    while (Start < All.size()) {
        std::size_t End = All.find(u'\n', Start);
        const std::size_t Next = End == std::u16string_view::npos ? All.size() : End + 1;
        if (End == std::u16string_view::npos)
            End = All.size();
        else if (End > Start && All[End - 1] == u'\r')
            --End;
        const std::u16string_view Line = All.substr(Start, End - Start);
        Start = Next;
        ++LineCount;

        Syn.SetLine(Line, int(LineCount - 1));
        if (Summary) {
            while (!Syn.GetEol()) {
                ++Counts[std::size_t(Syn.GetTokenID())];
                Syn.Next();
            }
            continue;
        }
        Out.Put(LineCount);
        Out.Put('\t');
        // The state after the line is known only at its end: write the tokens first, then
        // put the state in front of them.
        Tokens.clear();
        bool First = true;
        while (!Syn.GetEol()) {
            if (!First)
                Tokens += ' ';
            First = false;
            char Digits[48];
            char* p = std::to_chars(Digits, Digits + 20, Syn.GetTokenPos()).ptr;
            *p++ = '+';
            p = std::to_chars(p, p + 20, Syn.GetTokenLen()).ptr;
            *p++ = '=';
            Tokens.append(Digits, p);
            Tokens += TokenKindName(Syn.GetTokenID());
            Syn.Next();
        }
        PutState(Out, Syn.Range());
        Out.Put('\t');
        Out.Put(Tokens);
        Out.EndLine();
    }

    if (Summary) {
        Out.Put("lines ");
        Out.Put(LineCount);
        Out.EndLine();
        for (int i = 0; i < TokenKindCount; ++i) {
            Out.Put(TokenKindName(TtkTokenKind(i)));
            Out.Put(' ');
            Out.Put(Counts[std::size_t(i)]);
            Out.EndLine();
        }
        Out.Put("state ");
        PutState(Out, Syn.Range());
        Out.EndLine();
    }
    if (!Out.Finish()) {
        std::fprintf(stderr, "tokens: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
