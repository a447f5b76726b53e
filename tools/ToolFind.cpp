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
// a pattern stopped by the match limit exits with status 1.
//
// This command runs on the search engines alone, without Qt, so that it starts at once. A plain
// pattern is looked for in the file's bytes first, and found there when its bytes are its
// matches; otherwise only the lines where its bytes can be are decoded and searched by the
// engine. A regular expression runs on the bytes too when it suits them (TUtf8Regex).
#include "Tool.h"

#include "SearchArgs.h"
#include "search/SynEditRegexSearch.h"
#include "search/SynEditSearch.h"
#include "search/Utf8Line.h"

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

#include <sys/mman.h>
#include <sys/stat.h>

namespace {

constexpr std::size_t None = std::string_view::npos;

std::string Utf8Of(std::u16string_view units)
{
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if ((c & 0xFC00) == 0xD800 && i + 1 < units.size() && (units[i + 1] & 0xFC00) == 0xDC00)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The bytes that every line with a match of a plain pattern holds, so that other lines need not
// be decoded. From the units that fold to each of the pattern's units, as the engine folds:
//  - one unit each (no case, or match case): the pattern's UTF-8 itself;
//  - ASCII only each: the pattern's bytes compared in ASCII lower case;
//  - otherwise, when the first unit has a few forms: one of their UTF-8 forms.
// Regular expressions, a pattern with a surrogate pair or U+FFFD (what an invalid byte decodes
// to) and a first unit of many forms get no filter: every line is searched.
//
// In the first two kinds the bytes are the matches themselves: a unit of the text matches a unit
// of the pattern exactly when its UTF-8 does, and UTF-8 that is valid never matches across a
// character's edge, nor inside an invalid sequence (which the decoder turns into U+FFFD one byte
// at a time, never taking a lead byte that follows). So a line's matches are found on its bytes
// without decoding it.
class TByteFilter
{
    static constexpr std::size_t MaxForms = 4;

public:
    TByteFilter(const TSearchArgs& args, const TSynEditSearchCustom& engine)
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
            for (char32_t c = 0; c < 0x10000; ++c) {
                if (c >= 0xD800 && c <= 0xDFFF)
                    continue;
                const char16_t lower = LowerCaseUnit(char16_t(c));
                for (std::size_t k = 0; k < pattern.size(); ++k)
                    if (lower == folded[k])
                        forms[k] += char16_t(c);
            }
            FLower.assign(folded.begin(), folded.end());
        }
        const auto single = [](const std::u16string& f) { return f.size() == 1; };
        const auto ascii = [](const std::u16string& f) {
            return std::all_of(f.begin(), f.end(), [](char16_t u) { return u < 0x80; });
        };
        if (std::all_of(forms.begin(), forms.end(), single)) {
            FKind = EKind::Bytes;
            FForms.push_back(Utf8Of(pattern));
        } else if (std::all_of(forms.begin(), forms.end(), ascii)) {
            FKind = EKind::AsciiCaseless;
        } else if (forms[0].size() <= MaxForms) {
            FKind = EKind::FirstUnit;
            for (const char16_t u : forms[0])
                FForms.push_back(Utf8Of(std::u16string_view(&u, 1)));
        }
    }

    // Whether every line may hold a match, so that there is nothing to look for.
    bool PassesAll() const noexcept { return FKind == EKind::None; }

    // Whether the filter's bytes are the pattern's matches (see the class comment).
    bool MatchesOnBytes() const noexcept { return FKind == EKind::Bytes || FKind == EKind::AsciiCaseless; }
    // The length of a match in bytes, when MatchesOnBytes.
    std::size_t MatchBytes() const noexcept { return FKind == EKind::Bytes ? FForms[0].size() : FLower.size(); }

    // Chooses the byte of the pattern that is looked for first: the one least frequent in the N
    // bytes at P (a sample of the text), so that few places need a closer look.
    void Tune(const unsigned char* p, std::size_t n)
    {
        if (!MatchesOnBytes())
            return;
        std::size_t counts[256] = {};
        for (std::size_t i = 0; i < n; ++i)
            ++counts[p[i]];
        const std::string& bytes = FKind == EKind::Bytes ? FForms[0] : FLower;
        std::size_t best = None;
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            const auto b = static_cast<unsigned char>(bytes[k]);
            const std::size_t count = FKind == EKind::Bytes ? counts[b] : counts[b] + (b == AsciiUpper(b) ? 0 : counts[AsciiUpper(b)]);
            if (count < best) {
                best = count;
                FAnchor = k;
            }
        }
    }

    // Looks for the filter's bytes in one block of text, from left to right.
    class TScan
    {
    public:
        TScan(const TByteFilter& filter, const unsigned char* p, std::size_t n) : FFilter(filter), FText(p), FSize(n)
        {
            FNext.fill(Unknown);
        }

        // The first place at or after From where the filter's bytes begin, or None. When the
        // filter MatchesOnBytes, that is the next match (leftmost, from From on).
        std::size_t Next(std::size_t from)
        {
            switch (FFilter.FKind) {
            case EKind::None:
                return from;
            case EKind::Bytes:
            case EKind::AsciiCaseless:
                return NextMatch(from);
            case EKind::FirstUnit:
                break;
            }
            const std::string_view text(reinterpret_cast<const char*>(FText), FSize);
            std::size_t best = None;
            for (std::size_t i = 0; i < FFilter.FForms.size(); ++i) {
                if (Stale(i, from))
                    FNext[i] = FindBytes(text, FFilter.FForms[i], from);
                best = std::min(best, FNext[i]);
            }
            return best;
        }

    private:
        static constexpr std::size_t Unknown = None - 1;

        bool Stale(std::size_t i, std::size_t from) const { return FNext[i] == Unknown || (FNext[i] != None && FNext[i] < from); }

        // The anchor byte in one case or the other, each found with memchr and kept until passed.
        std::size_t NextMatch(std::size_t from)
        {
            const bool exact = FFilter.FKind == EKind::Bytes;
            const std::string& bytes = exact ? FFilter.FForms[0] : FFilter.FLower;
            const std::size_t m = bytes.size();
            if (FSize < m)
                return None;
            const std::size_t j = FFilter.FAnchor;
            const auto lower = static_cast<unsigned char>(bytes[j]);
            const unsigned char upper = exact ? lower : AsciiUpper(lower);
            const std::size_t limit = FSize - m + 1 + j; // anchors at or after it begin no whole match
            const auto find = [&](unsigned char c, std::size_t at) -> std::size_t {
                const void* hit = at < limit ? std::memchr(FText + at, c, limit - at) : nullptr;
                return hit ? std::size_t(static_cast<const unsigned char*>(hit) - FText) : None;
            };
            for (;;) {
                if (Stale(0, from + j))
                    FNext[0] = find(lower, from + j);
                if (Stale(1, from + j))
                    FNext[1] = upper == lower ? None : find(upper, from + j);
                const std::size_t anchor = std::min(FNext[0], FNext[1]);
                if (anchor == None)
                    return None;
                const std::size_t i = anchor - j;
                if (exact ? std::memcmp(FText + i, bytes.data(), m) == 0 : EqualCaseless(FText + i, bytes))
                    return i;
                from = i + 1;
            }
        }

        static bool EqualCaseless(const unsigned char* p, const std::string& lower)
        {
            for (std::size_t k = 0; k < lower.size(); ++k)
                if (AsciiLower(p[k]) != static_cast<unsigned char>(lower[k]))
                    return false;
            return true;
        }

        const TByteFilter& FFilter;
        const unsigned char* FText;
        std::size_t FSize;
        std::array<std::size_t, MaxForms> FNext; // the next place of each form or anchor, when known
    };

private:
    enum class EKind { None, Bytes, AsciiCaseless, FirstUnit };

    static unsigned char AsciiLower(unsigned char c) noexcept { return (c >= 'A' && c <= 'Z') ? c + 0x20 : c; }
    static unsigned char AsciiUpper(unsigned char c) noexcept { return (c >= 'a' && c <= 'z') ? c - 0x20 : c; }

    EKind FKind = EKind::None;
    std::vector<std::string> FForms; // at most four
    std::string FLower;              // the folded pattern, when it is ASCII
    std::size_t FAnchor = 0;         // the byte of a match looked for first
};

// The regular-expression engine's matches found by PCRE2's 8-bit library on a line's UTF-8, so
// that the line needs no decoding, for patterns that begin or end with a known character. The
// pattern is the engine's, compiled with the same options (UTF, Unicode properties, caseless
// unless match case, CR and LF as newlines) and run with the same limits and the same advance
// past empty matches, so it matches the same characters. Lines that are not valid UTF-8 (whose
// invalid bytes the engine sees as U+FFFD), a pattern with "\C" (one code unit, which differs
// between the widths) and any failure of a match are left to the engine itself.
class TUtf8Regex
{
public:
    // Null when the pattern does not compile here or suits UTF-16 better; the engine then
    // searches every line.
    static std::unique_ptr<TUtf8Regex> Create(const char* pattern, bool matchCase)
    {
        if (std::strstr(pattern, "\\C"))
            return nullptr;
        std::unique_ptr<TUtf8Regex> regex(new TUtf8Regex);
        if (!regex->Compile(pattern, matchCase))
            return nullptr;
        return regex;
    }

    // Puts the matches of the N bytes at P into Starts and Ends (byte offsets); false when the
    // engine must search the line instead.
    bool FindAll(const unsigned char* p, std::size_t n, std::vector<std::size_t>& starts, std::vector<std::size_t>& ends)
    {
        starts.clear();
        ends.clear();
        std::size_t start = 0;
        bool afterEmpty = false;
        bool checked = false;
        while (start <= n) {
            std::uint32_t options = afterEmpty ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
            if (checked)
                options |= PCRE2_NO_UTF_CHECK;
            const int rc = pcre2_match_8(FCode.get(), n == 0 ? Empty : p, n, start, options, FData.get(), FContext.get());
            if (rc < 0 && rc != PCRE2_ERROR_NOMATCH)
                return false;
            checked = true;
            if (rc == PCRE2_ERROR_NOMATCH) {
                if (!afterEmpty)
                    break;
                afterEmpty = false;
                ++start;
                while (start < n && (p[start] & 0xC0) == 0x80)
                    ++start;
                continue;
            }
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer_8(FData.get());
            const std::size_t matchStart = ovector[0];
            const std::size_t matchEnd = std::max<std::size_t>(ovector[1], matchStart);
            starts.push_back(matchStart);
            ends.push_back(matchEnd);
            afterEmpty = matchEnd == matchStart;
            start = std::max(matchEnd, start);
        }
        return true;
    }

private:
    TUtf8Regex() = default;

    bool Compile(const char* pattern, bool matchCase)
    {
        const std::unique_ptr<pcre2_compile_context_8, void (*)(pcre2_compile_context_8*)> context(
            pcre2_compile_context_create_8(nullptr), pcre2_compile_context_free_8);
        if (!context || pcre2_set_newline_8(context.get(), PCRE2_NEWLINE_ANYCRLF) != 0)
            return false;
        std::uint32_t options = PCRE2_UTF | PCRE2_UCP;
        if (!matchCase)
            options |= PCRE2_CASELESS;
        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        FCode.reset(pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(pattern), PCRE2_ZERO_TERMINATED, options, &errorCode,
                                    &errorOffset, context.get()));
        if (!FCode)
            return false;
        // Only a pattern with a known first or last code unit, which PCRE2 finds with a fast scan
        // and so passes over most of a line: one that must look at every character does it
        // faster on UTF-16, where a kana or kanji is one unit and not three bytes.
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        if (pcre2_pattern_info_8(FCode.get(), PCRE2_INFO_FIRSTCODETYPE, &first) != 0 ||
            pcre2_pattern_info_8(FCode.get(), PCRE2_INFO_LASTCODETYPE, &last) != 0 || (first != 1 && last != 1))
            return false;
        pcre2_jit_compile_8(FCode.get(), PCRE2_JIT_COMPLETE);
        FData.reset(pcre2_match_data_create_from_pattern_8(FCode.get(), nullptr));
        FContext.reset(pcre2_match_context_create_8(nullptr));
        FStack.reset(pcre2_jit_stack_create_8(32 * 1024, 1024 * 1024, nullptr));
        if (!FData || !FContext || pcre2_set_match_limit_8(FContext.get(), TSynEditRegexSearch::MatchLimit) != 0 ||
            pcre2_set_depth_limit_8(FContext.get(), TSynEditRegexSearch::DepthLimit) != 0)
            return false;
        if (FStack)
            pcre2_jit_stack_assign_8(FContext.get(), nullptr, FStack.get());
        return true;
    }

    static constexpr unsigned char Empty[1] = {0};

    template <typename T, void (*Free)(T*)> struct TFree
    {
        void operator()(T* p) const noexcept { Free(p); }
    };
    std::unique_ptr<pcre2_code_8, TFree<pcre2_code_8, pcre2_code_free_8>> FCode;
    std::unique_ptr<pcre2_match_data_8, TFree<pcre2_match_data_8, pcre2_match_data_free_8>> FData;
    std::unique_ptr<pcre2_match_context_8, TFree<pcre2_match_context_8, pcre2_match_context_free_8>> FContext;
    std::unique_ptr<pcre2_jit_stack_8, TFree<pcre2_jit_stack_8, pcre2_jit_stack_free_8>> FStack;
};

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
    std::FILE* file = std::fopen(path, "rb");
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
            const auto* bytes = static_cast<const unsigned char*>(mapped);
            std::size_t start = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
            if (const unsigned char* lf = LastLineFeed(bytes + start, size - start)) {
                const std::size_t next = std::size_t(lf - bytes) + 1;
                visit(bytes + start, next - start, false);
                start = next;
            }
            visit(bytes + start, size - start, true);
            munmap(mapped, size);
            std::fclose(file);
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
    std::fclose(file);
    return ok;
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

// Finds the marks of each line and writes them.
class TFinder
{
public:
    TFinder(TSynEditSearchCustom& engine, TByteFilter& filter, std::unique_ptr<TUtf8Regex> utf8Regex, TOutput& out)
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
        TByteFilter::TScan scan(FFilter, p, n);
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
    // Whether the character before byte At of a line is a word separator, or the line starts there.
    static bool SeparatorBefore(const unsigned char* p, std::size_t at)
    {
        if (at == 0)
            return true;
        if (p[at - 1] < 0x80)
            return TSynEditSearch::IsWordSeparator(p[at - 1]);
        // U+00A7, U+00B0 and U+00B4; a lead byte C2 always begins a character of its own.
        return at >= 2 && p[at - 2] == 0xC2 && TSynEditSearch::IsWordSeparator(p[at - 1]);
    }

    // Whether the character at byte At of a line of N bytes is a word separator, or the line ends there.
    static bool SeparatorAt(const unsigned char* p, std::size_t n, std::size_t at)
    {
        if (at == n)
            return true;
        if (p[at] < 0x80)
            return TSynEditSearch::IsWordSeparator(p[at]);
        return p[at] == 0xC2 && at + 1 < n && TSynEditSearch::IsWordSeparator(p[at + 1]);
    }

    // The marks of one line found on its bytes, each match's columns counted in UTF-16 units.
    void LineOnBytes(const unsigned char* p, std::size_t n)
    {
        const std::size_t bytes = FFilter.MatchBytes();
        const std::size_t units = FEngine.Pattern().size();
        std::string& buffer = FOut.Buffer();
        std::size_t counted = 0; // bytes whose units are in column
        std::size_t column = 1;
        std::size_t from = 0;
        TByteFilter::TScan scan(FFilter, p, n);
        bool first = true;
        for (;;) {
            const std::size_t at = scan.Next(from);
            if (at == None)
                break;
            if (FWholeWord && !(SeparatorBefore(p, at) && SeparatorAt(p, n, at + bytes))) {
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
        if (!FRegexChecked) {
            // Compiles the engine's pattern: one that does not compile fails as it always has.
            FEngine.FindAll(std::u16string_view());
            FRegexChecked = true;
        }
        if (!FUtf8Regex->FindAll(p, n, FStarts, FEnds))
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
    TByteFilter& FFilter;
    std::unique_ptr<TUtf8Regex> FUtf8Regex;
    TOutput& FOut;
    const bool FWholeWord;
    bool FTuned = false;
    bool FRegexChecked = false;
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
    TOutput out;
    if (engine->Pattern().empty())
        return ForEachFileBlock(path, [](const unsigned char*, std::size_t, bool) {}) ? 0 : 1;
    TByteFilter filter(parsed, *engine);
    std::unique_ptr<TUtf8Regex> utf8Regex;
    if (parsed.Regex)
        utf8Regex = TUtf8Regex::Create(parsed.Positional[0], parsed.Options.Contains(ssoMatchCase));
    TFinder finder(*engine, filter, std::move(utf8Regex), out);
    try {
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
