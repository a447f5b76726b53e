// SPDX-License-Identifier: MIT
// find and replace: the search engines over a UTF-8 file, line by line as the editor holds it.
//
// The file's LF and CR LF line ends become the editor's line breaks: a text with n line breaks
// has n + 1 lines, the last one empty when the file ends with a line break. A UTF-8 byte order
// mark at the start is not part of the text.
//
//   find [--regex] [--match-case] [--whole-word] [--] PATTERN FILE
//     prints the marks a Find adds: for each line with matches, its 1-based number, a tab, then
//     "CharStart-CharEnd" for each match (1-based UTF-16 columns, CharEnd after the match),
//     separated by single spaces. Empty lines get no marks, as in the editor.
//   replace [--regex] [--match-case] [--whole-word] [--] PATTERN REPLACEMENT FILE
//     writes the text after replacing every match once, as a replace run answered with
//     "すべてはい(&A)" at its first question does, as UTF-8 with CR LF line ends.
//
// An invalid pattern prints the engine's message on standard error and exits with status 2;
// a pattern stopped by the match limit exits with status 1.
#include "Tool.h"

#include "search/SynEditRegexSearch.h"
#include "search/Utf8Line.h"
#include "search/SynEditSearch.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TSearchArgs
{
    TSynSearchOptions Options;
    bool Regex = false;
    std::vector<const char*> Positional;
};

bool ParseArgs(std::span<char* const> args, std::size_t positional, TSearchArgs& out)
{
    bool optionsEnded = false;
    for (const char* arg : args) {
        if (!optionsEnded && std::strcmp(arg, "--") == 0)
            optionsEnded = true;
        else if (!optionsEnded && std::strcmp(arg, "--regex") == 0)
            out.Regex = true;
        else if (!optionsEnded && std::strcmp(arg, "--match-case") == 0)
            out.Options.Include(ssoMatchCase);
        else if (!optionsEnded && std::strcmp(arg, "--whole-word") == 0)
            out.Options.Include(ssoWholeWord);
        else if (!optionsEnded && arg[0] == '-' && arg[1] == '-')
            return false;
        else
            out.Positional.push_back(arg);
    }
    return out.Positional.size() == positional;
}

bool ReadUtf8(const char* path, QString& text)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", path, qPrintable(file.errorString()));
        return false;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        std::fprintf(stderr, "%s: %s\n", path, qPrintable(file.errorString()));
        return false;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    text = QString::fromUtf8(bytes);
    return true;
}

std::u16string_view ViewOf(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

std::u16string Utf16Of(const char* utf8) { return QString::fromUtf8(utf8).toStdU16String(); }

std::unique_ptr<TSynEditSearchCustom> MakeEngine(const TSearchArgs& args, const char* pattern)
{
    std::unique_ptr<TSynEditSearchCustom> engine;
    if (args.Regex)
        engine = std::make_unique<TSynEditRegexSearch>();
    else
        engine = std::make_unique<TSynEditSearch>();
    engine->SetOptions(args.Options);
    engine->SetPattern(Utf16Of(pattern));
    return engine;
}

// Calls Visit(line, number) for each line of Text, LF or CR LF ending a line.
template <typename F> void ForEachLine(std::u16string_view text, F&& visit)
{
    std::size_t start = 0;
    std::size_t number = 1;
    for (;;) {
        const std::size_t lf = text.find(u'\n', start);
        std::size_t end = lf == std::u16string_view::npos ? text.size() : lf;
        if (lf != std::u16string_view::npos && end > start && text[end - 1] == u'\r')
            --end;
        visit(text.substr(start, end - start), number);
        if (lf == std::u16string_view::npos)
            break;
        start = lf + 1;
        ++number;
    }
}

// The UTF-8 forms of every unit a plain pattern's match can begin with: a line holding none of
// them has no match and need not be decoded. Empty when no such short list is known (regular
// expressions, a pattern starting with a surrogate pair, a first unit with many case forms).
std::vector<std::string> FirstUnitForms(const TSearchArgs& args, const TSynEditSearchCustom& engine)
{
    std::vector<std::string> forms;
    if (args.Regex || engine.Pattern().empty())
        return forms;
    std::u16string first(1, engine.Pattern()[0]);
    if (first[0] >= 0xD800 && first[0] <= 0xDFFF)
        return forms;
    std::u16string units;
    if (args.Options.Contains(ssoMatchCase)) {
        units = first;
    } else {
        // Every unit whose lower case is the pattern's first unit in lower case, as the engine folds.
        std::u16string folded;
        LowerCaseInto(first, folded);
        std::u16string all;
        all.reserve(0x10000 - 0x800);
        for (char32_t c = 0; c < 0x10000; ++c)
            if (c < 0xD800 || c > 0xDFFF)
                all += char16_t(c);
        std::u16string lower;
        LowerCaseInto(all, lower);
        for (std::size_t i = 0; i < all.size(); ++i)
            if (lower[i] == folded[0])
                units += all[i];
    }
    if (units.size() > 4)
        return forms;
    for (const char16_t u : units) {
        if (u == 0xFFFD) // also what an invalid byte decodes to
            return {};
        const QByteArray bytes = QString(QChar(u)).toUtf8();
        forms.emplace_back(bytes.constData(), std::size_t(bytes.size()));
    }
    return forms;
}

bool HoldsAny(const unsigned char* p, std::size_t n, const std::vector<std::string>& forms)
{
    for (const std::string& f : forms)
        if (f.size() == 1 ? std::memchr(p, f[0], n) != nullptr : memmem(p, n, f.data(), f.size()) != nullptr)
            return true;
    return false;
}

// Reads a file in pieces and calls Visit(line, number) for each line, decoded, as ForEachLine
// cuts a whole text; the file is never held whole. A line holding none of Forms (when there are
// any) is passed over undecoded. Returns false on a read error.
template <typename F> bool ForEachFileLine(const char* path, F&& visit, const std::vector<std::string>& forms = {})
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::fprintf(stderr, "%s: %s\n", path, std::strerror(errno));
        return false;
    }
    // Pieces small enough to stay in the cache; the buffer is never cleared, only read into.
    constexpr std::size_t Piece = 1 << 18;
    std::size_t capacity = Piece;
    std::unique_ptr<unsigned char[]> storage(new unsigned char[capacity]);
    std::vector<char16_t> units;
    std::size_t kept = 0; // bytes of an unfinished line at the start of buffer
    std::size_t number = 1;
    bool first = true;
    bool ok = true;
    for (;;) {
        if (kept + Piece > capacity) {
            capacity = std::max(2 * capacity, kept + Piece);
            std::unique_ptr<unsigned char[]> larger(new unsigned char[capacity]);
            std::memcpy(larger.get(), storage.get(), kept);
            storage = std::move(larger);
        }
        unsigned char* const buffer = storage.get();
        const std::size_t got = std::fread(buffer + kept, 1, Piece, file);
        if (got == 0 && std::ferror(file)) {
            std::fprintf(stderr, "%s: %s\n", path, std::strerror(errno));
            ok = false;
            break;
        }
        std::size_t end = kept + got;
        std::size_t start = 0;
        if (first && end >= 3 && buffer[0] == 0xEF && buffer[1] == 0xBB && buffer[2] == 0xBF)
            start = 3;
        if (end > 0)
            first = false;
        const bool last = got == 0;
        for (;;) {
            const auto* lf = static_cast<const unsigned char*>(std::memchr(buffer + start, '\n', end - start));
            if (!lf && !last)
                break;
            std::size_t lineEnd = lf ? std::size_t(lf - buffer) : end;
            const std::size_t next = lf ? lineEnd + 1 : end;
            if (lf && lineEnd > start && buffer[lineEnd - 1] == '\r')
                --lineEnd;
            if (forms.empty() || HoldsAny(buffer + start, lineEnd - start, forms)) {
                const std::size_t n = DecodeUtf8(buffer + start, lineEnd - start, units);
                visit(std::u16string_view(units.data(), n), number);
            }
            start = next;
            if (!lf)
                break;
            ++number;
        }
        if (last)
            break;
        kept = end - start;
        std::memmove(buffer, buffer + start, kept);
    }
    std::fclose(file);
    return ok;
}

int SearchFailed(const ESearchError& e)
{
    std::fprintf(stderr, "%s\n", e.what());
    return dynamic_cast<const ESearchPatternError*>(&e) ? 2 : 1;
}

class TOutput
{
public:
    ~TOutput() { Flush(); }
    std::string& Buffer() { return FBuffer; }
    void Put(std::size_t value)
    {
        char digits[24];
        FBuffer.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }
    void MaybeFlush()
    {
        if (FBuffer.size() >= (1u << 20))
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
    std::string FBuffer;
    bool FFailed = false;
};

} // namespace

int RunFind(std::span<char* const> args)
{
    TSearchArgs parsed;
    if (!ParseArgs(args, 2, parsed)) {
        std::fputs("usage: velumora-tool find [--regex] [--match-case] [--whole-word] [--] PATTERN FILE\n", stderr);
        return 2;
    }
    auto engine = MakeEngine(parsed, parsed.Positional[0]);
    TOutput out;
    if (engine->Pattern().empty())
        return ForEachFileLine(parsed.Positional[1], [](std::u16string_view, std::size_t) {}) ? 0 : 1;
    try {
        const bool read = ForEachFileLine(parsed.Positional[1], [&](std::u16string_view line, std::size_t number) {
            if (line.empty())
                return;
            const int n = engine->FindAll(line);
            if (n == 0)
                return;
            out.Put(number);
            out.Buffer() += '\t';
            for (int i = 0; i < n; ++i) {
                if (i > 0)
                    out.Buffer() += ' ';
                out.Put(std::size_t(engine->Results(i)));
                out.Buffer() += '-';
                out.Put(std::size_t(engine->Results(i) + engine->Lengths(i)));
            }
            out.Buffer() += '\n';
            out.MaybeFlush();
        }, FirstUnitForms(parsed, *engine));
        if (!read)
            return 1;
    } catch (const ESearchError& e) {
        out.Flush();
        return SearchFailed(e);
    }
    if (!out.Finish()) {
        std::fprintf(stderr, "find: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

int RunReplace(std::span<char* const> args)
{
    TSearchArgs parsed;
    if (!ParseArgs(args, 3, parsed)) {
        std::fputs("usage: velumora-tool replace [--regex] [--match-case] [--whole-word] [--] PATTERN REPLACEMENT FILE\n",
                   stderr);
        return 2;
    }
    QString text;
    if (!ReadUtf8(parsed.Positional[2], text))
        return 1;
    auto engine = MakeEngine(parsed, parsed.Positional[0]);
    const std::u16string replacement = Utf16Of(parsed.Positional[1]);
    std::u16string result;
    result.reserve(std::size_t(text.size()) + std::size_t(text.size()) / 8);
    try {
        ForEachLine(ViewOf(text), [&](std::u16string_view line, std::size_t number) {
            if (number > 1)
                result += u"\r\n";
            // Every match of the line as it was before the run, each replaced once.
            const int n = engine->FindAll(line);
            std::size_t copied = 0;
            for (int i = 0; i < n; ++i) {
                const std::size_t at = std::size_t(engine->Results(i) - 1);
                result.append(line.substr(copied, at - copied));
                result += engine->Replace(line, i, replacement);
                copied = at + std::size_t(engine->Lengths(i));
            }
            result.append(line.substr(copied));
        });
    } catch (const ESearchError& e) {
        return SearchFailed(e);
    }
    text.clear();
    const QByteArray bytes = QStringView(result.data(), qsizetype(result.size())).toUtf8();
    if (std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) != std::size_t(bytes.size()) ||
        std::fflush(stdout) != 0) {
        std::fprintf(stderr, "replace: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
