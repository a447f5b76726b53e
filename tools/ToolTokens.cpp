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
#include "StdoutBuffer.h"

#include "highlight/SynHighlighterMarkdown.h"

#include <QFile>
#include <QString>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void PutState(TStdoutBuffer& out, TRangeInfo state)
{
    out.Put(std::size_t(state.State));
    out.Put('.');
    out.Put(std::size_t(state.Length));
}

int Usage()
{
    std::fputs("usage: velumora-tool tokens [--summary] FILE\n", stderr);
    return 2;
}

} // namespace

int RunTokens(std::span<char* const> args)
{
    bool summary = false;
    const char* path = nullptr;
    for (const char* arg : args) {
        if (std::strcmp(arg, "--summary") == 0)
            summary = true;
        else if (!path)
            path = arg;
        else
            return Usage();
    }
    if (!path)
        return Usage();

    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", path, qPrintable(file.errorString()));
        return 1;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        std::fprintf(stderr, "%s: %s\n", path, qPrintable(file.errorString()));
        return 1;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    bytes.clear();
    const std::u16string_view all(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));

    TSynMarkdownSyn syn;
    TStdoutBuffer out;
    std::array<std::size_t, TokenKindCount> counts{};
    std::size_t lineCount = 0;
    std::size_t start = 0;
    std::string tokens;
    while (start < all.size()) {
        std::size_t end = all.find(u'\n', start);
        const std::size_t next = end == std::u16string_view::npos ? all.size() : end + 1;
        if (end == std::u16string_view::npos)
            end = all.size();
        else if (end > start && all[end - 1] == u'\r')
            --end;
        const std::u16string_view line = all.substr(start, end - start);
        start = next;
        ++lineCount;

        syn.SetLine(line, int(lineCount - 1));
        if (summary) {
            while (!syn.GetEol()) {
                ++counts[std::size_t(syn.GetTokenID())];
                syn.Next();
            }
            continue;
        }
        out.Put(lineCount);
        out.Put('\t');
        // The state after the line is known only at its end: write the tokens first, then
        // put the state in front of them.
        tokens.clear();
        bool first = true;
        while (!syn.GetEol()) {
            if (!first)
                tokens += ' ';
            first = false;
            char digits[48];
            char* p = std::to_chars(digits, digits + 20, syn.GetTokenPos()).ptr;
            *p++ = '+';
            p = std::to_chars(p, p + 20, syn.GetTokenLen()).ptr;
            *p++ = '=';
            tokens.append(digits, p);
            tokens += TokenKindName(syn.GetTokenID());
            syn.Next();
        }
        PutState(out, syn.Range());
        out.Put('\t');
        out.Put(tokens);
        out.EndLine();
    }

    if (summary) {
        out.Put("lines ");
        out.Put(lineCount);
        out.EndLine();
        for (int i = 0; i < TokenKindCount; ++i) {
            out.Put(TokenKindName(TtkTokenKind(i)));
            out.Put(' ');
            out.Put(counts[std::size_t(i)]);
            out.EndLine();
        }
        out.Put("state ");
        PutState(out, syn.Range());
        out.EndLine();
    }
    if (!out.Finish()) {
        std::fprintf(stderr, "tokens: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
