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

// What a line's bytes must hold for a plain pattern to match in it, so that other lines need not
// be decoded. From the units that fold to each of the pattern's units, as the engine folds:
//  - one unit each (no case, or match case): the pattern's UTF-8 itself;
//  - ASCII only each: the pattern's bytes compared in ASCII lower case;
//  - otherwise, when the first unit has a few forms: one of their UTF-8 forms.
// Regular expressions, a pattern with a surrogate pair or U+FFFD (what an invalid byte decodes
// to) and a first unit of many forms get no filter: every line is searched.
class TLineFilter
{
public:
    TLineFilter(const TSearchArgs& args, const TSynEditSearchCustom& engine)
    {
        const std::u16string& pattern = engine.Pattern();
        if (args.Regex || pattern.empty())
            return;
        for (const char16_t u : pattern)
            if ((u >= 0xD800 && u <= 0xDFFF) || u == 0xFFFD)
                return;
        std::vector<std::u16string> forms(pattern.size());
        if (args.Options.Contains(ssoMatchCase)) {
            for (std::size_t k = 0; k < pattern.size(); ++k)
                forms[k] = pattern[k];
        } else {
            std::u16string folded;
            LowerCaseInto(pattern, folded);
            std::u16string all;
            all.reserve(0x10000 - 0x800);
            for (char32_t c = 0; c < 0x10000; ++c)
                if (c < 0xD800 || c > 0xDFFF)
                    all += char16_t(c);
            std::u16string lower;
            LowerCaseInto(all, lower);
            for (std::size_t i = 0; i < all.size(); ++i)
                for (std::size_t k = 0; k < pattern.size(); ++k)
                    if (lower[i] == folded[k])
                        forms[k] += all[i];
            FLower.assign(folded.begin(), folded.end());
        }
        const auto single = [](const std::u16string& f) { return f.size() == 1; };
        const auto ascii = [](const std::u16string& f) {
            return std::all_of(f.begin(), f.end(), [](char16_t u) { return u < 0x80; });
        };
        if (std::all_of(forms.begin(), forms.end(), single)) {
            FKind = EKind::Bytes;
            const QByteArray bytes = QStringView(pattern.data(), qsizetype(pattern.size())).toUtf8();
            FForms.emplace_back(bytes.constData(), std::size_t(bytes.size()));
        } else if (std::all_of(forms.begin(), forms.end(), ascii)) {
            FKind = EKind::AsciiCaseless;
        } else if (forms[0].size() <= 4) {
            FKind = EKind::FirstUnit;
            for (const char16_t u : forms[0]) {
                const QByteArray bytes = QString(QChar(u)).toUtf8();
                FForms.emplace_back(bytes.constData(), std::size_t(bytes.size()));
            }
        }
    }

    // Whether the N bytes at P may hold a match.
    bool MayMatch(const unsigned char* p, std::size_t n) const
    {
        switch (FKind) {
        case EKind::None:
            return true;
        case EKind::AsciiCaseless:
            return HoldsAsciiCaseless(p, n);
        case EKind::Bytes:
        case EKind::FirstUnit:
            for (const std::string& f : FForms)
                if (FindBytes({reinterpret_cast<const char*>(p), n}, f) != std::string_view::npos)
                    return true;
            return false;
        }
        return true;
    }

private:
    enum class EKind { None, Bytes, AsciiCaseless, FirstUnit };

    static unsigned char AsciiLower(unsigned char c) noexcept
    {
        return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 0x20) : c;
    }

    bool HoldsAsciiCaseless(const unsigned char* p, std::size_t n) const
    {
        const std::size_t m = FLower.size();
        if (n < m)
            return false;
        // Candidates for the first byte in both its cases, each found with memchr.
        const unsigned char first = FLower[0];
        const unsigned char other = (first >= 'a' && first <= 'z') ? static_cast<unsigned char>(first - 0x20) : first;
        const std::size_t starts = n - m + 1;
        const auto next = [&](unsigned char c, std::size_t from) -> std::size_t {
            const void* at = from < starts ? std::memchr(p + from, c, starts - from) : nullptr;
            return at ? std::size_t(static_cast<const unsigned char*>(at) - p) : starts;
        };
        std::size_t a = next(first, 0);
        std::size_t b = other == first ? starts : next(other, 0);
        for (;;) {
            const std::size_t i = std::min(a, b);
            if (i >= starts)
                return false;
            std::size_t k = 1;
            while (k < m && AsciiLower(p[i + k]) == static_cast<unsigned char>(FLower[k]))
                ++k;
            if (k == m)
                return true;
            if (i == a)
                a = next(first, i + 1);
            else
                b = next(other, i + 1);
        }
    }

    EKind FKind = EKind::None;
    std::vector<std::string> FForms;
    std::string FLower; // the folded pattern, when it is ASCII
};

// Reads a file in pieces and calls Visit(line, number) for each line, decoded, as ForEachLine
// cuts a whole text; the file is never held whole. A line that Filter (when given) rules out is
// passed over undecoded. Returns false on a read error.
template <typename F> bool ForEachFileLine(const char* path, F&& visit, const TLineFilter* filter = nullptr)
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
            if (!filter || filter->MayMatch(buffer + start, lineEnd - start)) {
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
    const TLineFilter filter(parsed, *engine);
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
        }, &filter);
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
