// SPDX-License-Identifier: MIT
// A plain pattern looked for on UTF-8 bytes, so that text need not be decoded for the plain engine.
#pragma once

#include "search/SynEditSearch.h"
#include "search/SynSearchOptions.h"
#include "search/Utf8Line.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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
class TPlainBytePattern
{
    static constexpr std::size_t MaxForms = 4;

public:
    static constexpr std::size_t None = std::string_view::npos;

    // Nothing to look for: every line may match (a regular expression, say).
    TPlainBytePattern() = default;
    // The bytes of the plain engine's Pattern with Options (ssoMatchCase; ssoWholeWord is the
    // caller's to check, with IsWholeWord).
    TPlainBytePattern(std::u16string_view pattern, TSynSearchOptions options);

    // Whether every line may hold a match, so that there is nothing to look for.
    bool PassesAll() const noexcept { return FKind == EKind::None; }

    // Whether the filter's bytes are the pattern's matches (see the class comment).
    bool MatchesOnBytes() const noexcept { return FKind == EKind::Bytes || FKind == EKind::AsciiCaseless; }
    // The length of a match in bytes, when MatchesOnBytes.
    std::size_t MatchBytes() const noexcept { return FKind == EKind::Bytes ? FForms[0].size() : FLower.size(); }

    // Whether the character before byte At of a line is a word separator, or the line starts there.
    static bool WordEdgeBefore(const unsigned char* p, std::size_t at)
    {
        if (at == 0)
            return true;
        if (p[at - 1] < 0x80)
            return TSynEditSearch::IsWordSeparator(p[at - 1]);
        // U+00A7, U+00B0 and U+00B4; a lead byte C2 always begins a character of its own.
        return at >= 2 && p[at - 2] == 0xC2 && TSynEditSearch::IsWordSeparator(p[at - 1]);
    }

    // Whether the character at byte At of a line of N bytes is a word separator, or the line ends there.
    static bool WordEdgeAt(const unsigned char* p, std::size_t n, std::size_t at)
    {
        if (at == n)
            return true;
        if (p[at] < 0x80)
            return TSynEditSearch::IsWordSeparator(p[at]);
        // U+00A7, U+00B0 and U+00B4: C2 and a continuation byte. C2 before anything else is an
        // invalid byte, which decodes to U+FFFD, no separator.
        return p[at] == 0xC2 && at + 1 < n && p[at + 1] >= 0x80 && TSynEditSearch::IsWordSeparator(p[at + 1]);
    }

    // Whether the match of MatchBytes bytes at At, among the N bytes of a line at P, stands
    // between word separators or the line's edges, as the engine's whole-word rule asks.
    bool IsWholeWord(const unsigned char* p, std::size_t n, std::size_t at) const
    {
        return WordEdgeBefore(p, at) && WordEdgeAt(p, n, at + MatchBytes());
    }

    // Chooses the byte of the pattern that is looked for first: the one least frequent in the N
    // bytes at P (a sample of the text), so that few places need a closer look.
    void Tune(const unsigned char* p, std::size_t n);

    // Looks for the filter's bytes in one block of text, from left to right.
    class TScan
    {
    public:
        TScan(const TPlainBytePattern& filter, const unsigned char* p, std::size_t n) : FFilter(filter), FText(p), FSize(n)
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

        const TPlainBytePattern& FFilter;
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
