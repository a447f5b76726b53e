// SPDX-License-Identifier: MIT
// find: the marks a Find adds, over a UTF-8 file, line by line as the editor holds it.
//
// The file's LF and CR LF line ends become the editor's line breaks. A UTF-8 byte order mark at
// the start is not part of the text.
//
//   find [--regex] [--match-case] [--whole-word] [--] PATTERN FILE
//     prints the marks a Find adds: for each line with matches, its 1-based number, a tab, then
//     "CharStart-CharEnd" for each match (1-based UTF-16 columns, CharEnd after the match),
//     separated by single spaces. Empty lines get no marks, as in the editor.
//
// An invalid pattern prints the engine's message on standard error and exits with status 2;
// a pattern stopped by the match limit, or by the budget of processor time for the whole file
// (TSearchRun::BudgetFor its size), prints the limit message and exits with status 1.
//
// This command runs on the search engines alone, without Qt, so that it starts at once. A plain
// pattern is looked for in the file's bytes first, and found there when its bytes are its
// matches; otherwise only the lines where its bytes can be are decoded and searched by the
// engine. A regular expression runs on the bytes too when it suits them (TUtf8Regex).
#include "Tool.h"
#include "StdoutBuffer.h"

#include "SearchArgs.h"
#include "search/PlainBytes.h"
#include "search/SynEditRegexSearch.h"
#include "search/SynEditSearch.h"
#include "search/Utf8Line.h"
#include "search/Utf8Regex.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

constexpr std::size_t None = TPlainBytePattern::None;

// The last LF among the N bytes at P, or null.
const unsigned char* LastLineFeed(const unsigned char* p, std::size_t n)
{
#ifdef __GLIBC__
    return static_cast<const unsigned char*>(memrchr(p, '\n', n));
#else
    while (n > 0)
        if (p[--n] == '\n')
            return p + n;
    return nullptr;
#endif
}

std::size_t CountLineFeeds(const unsigned char* p, std::size_t n)
{
    // Eight bytes at a time: a byte equal to LF becomes zero, each zero byte gives a one in its
    // own byte of Sums, and the bytes of Sums are added up before any of them can overflow.
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
    std::size_t count = 0;
    std::size_t i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: each LF byte subtracts -1 from its lane, and the lanes are added
    // up before any of them can overflow.
    const __m128i lineFeed = _mm_set1_epi8('\n');
    while (i + 16 <= n) {
        __m128i sums = _mm_setzero_si128();
        for (int round = 0; round < 255 && i + 16 <= n; ++round, i += 16)
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), lineFeed));
        const __m128i pairs = _mm_sad_epu8(sums, _mm_setzero_si128());
        count += std::size_t(_mm_cvtsi128_si32(pairs)) + std::size_t(_mm_cvtsi128_si32(_mm_srli_si128(pairs, 8)));
    }
#endif
    while (i + 8 <= n) {
        std::uint64_t sums = 0;
        for (int round = 0; round < 255 && i + 8 <= n; ++round, i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            const std::uint64_t x = word ^ (Ones * '\n');
            sums += (~(((x & Low7) + Low7) | x | Low7)) >> 7;
        }
        const std::uint64_t pairs = (sums & 0x00FF00FF00FF00FFull) + ((sums >> 8) & 0x00FF00FF00FF00FFull);
        count += std::size_t((pairs * 0x0001000100010001ull) >> 48);
    }
    for (; i < n; ++i)
        count += p[i] == '\n';
    return count;
}

// Reads a file in pieces and calls Visit(bytes, size, last) for each run of whole lines: each
// run ends with LF, except the last (Last true, perhaps empty), which is what follows the last
// LF. A UTF-8 byte order mark at the start is left out. Returns false on a read error.
template <typename F> bool ForEachFileBlock(const char* path, F&& visit)
{
    // Closed on every way out, a search error thrown by Visit included.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(std::fopen(path, "rb"), std::fclose);
    std::FILE* const file = owned.get();
    if (!file) {
        std::fprintf(stderr, "%s: %s\n", path, std::strerror(errno));
        return false;
    }
    // A regular file is mapped whole, which spares copying it; anything else is read.
    struct stat status;
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        std::uintmax_t(status.st_size) <= SIZE_MAX) {
        const auto size = std::size_t(status.st_size);
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fileno(file), 0);
        if (mapped != MAP_FAILED) {
            struct TMapping
            {
                void* Data;
                std::size_t Size;
                ~TMapping() { munmap(Data, Size); }
            } const mapping{mapped, size};
            const auto* bytes = static_cast<const unsigned char*>(mapped);
            std::size_t start = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
            if (const unsigned char* lf = LastLineFeed(bytes + start, size - start)) {
                const std::size_t next = std::size_t(lf - bytes) + 1;
                visit(bytes + start, next - start, false);
                start = next;
            }
            visit(bytes + start, size - start, true);
            return true;
        }
    }
    // Pieces small enough to stay in the cache; the buffer is never cleared, only read into.
    constexpr std::size_t Piece = 1 << 18;
    std::size_t capacity = Piece;
    std::unique_ptr<unsigned char[]> storage(new unsigned char[capacity]);
    std::size_t kept = 0; // bytes of an unfinished line at the start of buffer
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
        const std::size_t end = kept + got;
        std::size_t start = 0;
        if (first && end >= 3 && buffer[0] == 0xEF && buffer[1] == 0xBB && buffer[2] == 0xBF)
            start = 3;
        if (end > 0)
            first = false;
        if (got == 0) {
            visit(buffer + start, end - start, true);
            break;
        }
        if (const unsigned char* lf = LastLineFeed(buffer + start, end - start)) {
            const std::size_t next = std::size_t(lf - buffer) + 1;
            visit(buffer + start, next - start, false);
            start = next;
        }
        kept = end - start;
        std::memmove(buffer, buffer + start, kept);
    }
    return ok;
}

// Finds the marks of each line and writes them.
class TFinder
{
public:
    TFinder(TSynEditSearchCustom& engine, TPlainBytePattern& filter, std::unique_ptr<TUtf8Regex> utf8Regex, TStdoutBuffer& out)
        : FEngine(engine), FFilter(filter), FUtf8Regex(std::move(utf8Regex)), FOut(out),
          FWholeWord(engine.Options().Contains(ssoWholeWord))
    {
    }

    // Searches one block of whole lines as ForEachFileBlock hands it over.
    void Block(const unsigned char* p, std::size_t n, bool last)
    {
        if (!FTuned && n > 0) {
            FFilter.Tune(p, std::min<std::size_t>(n, 1 << 16));
            FTuned = true;
        }
        TPlainBytePattern::TScan scan(FFilter, p, n);
        std::size_t pos = 0;
        while (pos < n) {
            const std::size_t hit = FFilter.PassesAll() ? pos : scan.Next(pos);
            if (hit == None)
                break;
            const unsigned char* before = LastLineFeed(p + pos, hit - pos);
            const std::size_t lineStart = before ? std::size_t(before - p) + 1 : pos;
            FNumber += CountLineFeeds(p + pos, lineStart - pos);
            const void* lf = std::memchr(p + hit, '\n', n - hit);
            std::size_t lineEnd = lf ? std::size_t(static_cast<const unsigned char*>(lf) - p) : n;
            pos = lf ? lineEnd + 1 : n;
            if (lf && lineEnd > lineStart && p[lineEnd - 1] == '\r')
                --lineEnd;
            Line(p + lineStart, lineEnd - lineStart);
            if (!lf)
                return;
            ++FNumber;
        }
        if (!last)
            FNumber += CountLineFeeds(p + pos, n - pos);
    }

private:
    // The marks of one line found on its bytes, each match's columns counted in UTF-16 units.
    void LineOnBytes(const unsigned char* p, std::size_t n)
    {
        const std::size_t bytes = FFilter.MatchBytes();
        const std::size_t units = FEngine.Pattern().size();
        std::string& buffer = FOut.Buffer();
        std::size_t counted = 0; // bytes whose units are in column
        std::size_t column = 1;
        std::size_t from = 0;
        TPlainBytePattern::TScan scan(FFilter, p, n);
        bool first = true;
        for (;;) {
            const std::size_t at = scan.Next(from);
            if (at == None)
                break;
            if (FWholeWord && !FFilter.IsWholeWord(p, n, at)) {
                from = at + 1;
                continue;
            }
            column += Utf16Length(p + counted, at - counted);
            if (first) {
                FOut.Put(FNumber);
                buffer += '\t';
                first = false;
            } else {
                buffer += ' ';
            }
            FOut.Put(column);
            buffer += '-';
            column += units;
            FOut.Put(column);
            counted = at + bytes;
            from = counted;
        }
        if (!first) {
            buffer += '\n';
            FOut.MaybeFlush();
        }
    }

    // The marks of one line that the UTF-8 regular expression finds; false when the engine must
    // search the line.
    bool LineByUtf8Regex(const unsigned char* p, std::size_t n)
    {
        if (!FUtf8Regex->FindAll(p, n, FStarts, FEnds, FEngine.Run()))
            return false;
        if (FStarts.empty())
            return true;
        std::string& buffer = FOut.Buffer();
        FOut.Put(FNumber);
        buffer += '\t';
        std::size_t counted = 0;
        std::size_t column = 1;
        for (std::size_t i = 0; i < FStarts.size(); ++i) {
            if (i > 0)
                buffer += ' ';
            column += Utf16Length(p + counted, FStarts[i] - counted);
            FOut.Put(column);
            buffer += '-';
            column += Utf16Length(p + FStarts[i], FEnds[i] - FStarts[i]);
            FOut.Put(column);
            counted = FEnds[i];
        }
        buffer += '\n';
        FOut.MaybeFlush();
        return true;
    }

    void Line(const unsigned char* p, std::size_t n)
    {
        if (n == 0)
            return;
        if (TSearchRun* run = FEngine.Run())
            run->Check();
        if (FFilter.MatchesOnBytes()) {
            LineOnBytes(p, n);
            return;
        }
        if (FUtf8Regex && LineByUtf8Regex(p, n))
            return;
        const std::size_t units = DecodeUtf8(p, n, FUnits);
        const int count = FEngine.FindAll(std::u16string_view(FUnits.data(), units));
        if (count == 0)
            return;
        std::string& buffer = FOut.Buffer();
        FOut.Put(FNumber);
        buffer += '\t';
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                buffer += ' ';
            FOut.Put(std::size_t(FEngine.Results(i)));
            buffer += '-';
            FOut.Put(std::size_t(FEngine.Results(i) + FEngine.Lengths(i)));
        }
        buffer += '\n';
        FOut.MaybeFlush();
    }

    TSynEditSearchCustom& FEngine;
    TPlainBytePattern& FFilter;
    std::unique_ptr<TUtf8Regex> FUtf8Regex;
    TStdoutBuffer& FOut;
    const bool FWholeWord;
    bool FTuned = false;
    std::vector<std::size_t> FStarts;
    std::vector<std::size_t> FEnds;
    std::vector<char16_t> FUnits;
    std::size_t FNumber = 1;
};

} // namespace

int RunFind(std::span<char* const> args)
{
    TSearchArgs parsed;
    if (!ParseSearchArgs(args, 2, parsed)) {
        std::fputs("usage: velumora-tool find [--regex] [--match-case] [--whole-word] [--] PATTERN FILE\n", stderr);
        return 2;
    }
    auto engine = MakeSearchEngine(parsed, parsed.Positional[0]);
    const char* const path = parsed.Positional[1];
    TStdoutBuffer out;
    if (engine->Pattern().empty())
        return ForEachFileBlock(path, [](const unsigned char*, std::size_t, bool) {}) ? 0 : 1;
    TPlainBytePattern filter = parsed.Regex ? TPlainBytePattern() : TPlainBytePattern(engine->Pattern(), parsed.Options);
    std::unique_ptr<TUtf8Regex> utf8Regex;
    if (parsed.Regex)
        utf8Regex = TUtf8Regex::Create(parsed.Positional[0], parsed.Options.Contains(ssoMatchCase));
    TFinder finder(*engine, filter, std::move(utf8Regex), out);
    struct stat status;
    TSearchRun run(TSearchRun::BudgetFor(stat(path, &status) == 0 ? std::size_t(status.st_size) : 0));
    engine->SetRun(&run);
    const TSearchRunPiece piece(run);
    try {
        // Compiles the pattern first: one that does not compile fails whatever the file holds,
        // an empty file included.
        engine->FindAll(std::u16string_view());
        if (!ForEachFileBlock(path, [&](const unsigned char* p, std::size_t n, bool last) { finder.Block(p, n, last); }))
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
