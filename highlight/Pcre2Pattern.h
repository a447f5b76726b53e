// SPDX-License-Identifier: MIT
// RAII over the 16-bit PCRE2 library, shared by the Markdown tokenizer and the regular-expression
// search engine: a compiled pattern (JIT-compiled when the platform allows), match data and a match
// context with match and depth limits, and substitution of a replacement template.
#pragma once

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 16
#endif
#include <pcre2.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// A pattern that does not compile, a replacement template that does not expand, or PCRE2 running
// out of memory while setting up. Code is PCRE2's error code (0 when none applies), Offset the
// position in the pattern or template in code units (NoOffset when none applies), Reason PCRE2's
// own English message.
class EPatternError : public std::runtime_error
{
public:
    static constexpr std::size_t NoOffset = std::size_t(-1);
    explicit EPatternError(const std::string& message) : std::runtime_error(message), FReason(message) {}
    EPatternError(int code, std::size_t offset);

    int Code() const noexcept { return FCode; }
    std::size_t Offset() const noexcept { return FOffset; }
    const std::string& Reason() const noexcept { return FReason; }

private:
    int FCode = 0;
    std::size_t FOffset = NoOffset;
    std::string FReason;
};

// PCRE2's English message for an error code.
std::string Pcre2ErrorText(int code);

// The JIT stack of a match starts small and may grow to this size; the machine stack's 32 KiB
// default is too little for long lines with backtracking.
inline constexpr std::size_t JitStackStart = 32 * 1024;
inline constexpr std::size_t JitStackMax = 1024 * 1024;

// Room for the whole match and some groups, and the context every match runs with.
class TPcre2MatchData
{
public:
    // MatchLimit bounds the work of one match attempt (PCRE2's match limit, which the JIT honours
    // too); DepthLimit, when not 0, bounds the interpreter's backtracking depth. Pairs is the number
    // of ovector pairs: the whole match and Pairs - 1 groups. Throws EPatternError when PCRE2 cannot
    // allocate.
    explicit TPcre2MatchData(std::uint32_t matchLimit, std::uint32_t depthLimit = 0, std::uint32_t pairs = 8);

    // Start and end (exclusive) of group Group of the last successful match, in code units.
    std::size_t GroupStart(int group) const noexcept { return FOvector[2 * group]; }
    std::size_t GroupEnd(int group) const noexcept { return FOvector[2 * group + 1]; }

    pcre2_match_data* Data() const noexcept { return FData.get(); }
    pcre2_match_context* Context() const noexcept { return FContext.get(); }

private:
    struct TDataDeleter { void operator()(pcre2_match_data* p) const noexcept { pcre2_match_data_free(p); } };
    struct TContextDeleter { void operator()(pcre2_match_context* p) const noexcept { pcre2_match_context_free(p); } };
    struct TStackDeleter { void operator()(pcre2_jit_stack* p) const noexcept { pcre2_jit_stack_free(p); } };
    std::unique_ptr<pcre2_match_data, TDataDeleter> FData;
    std::unique_ptr<pcre2_match_context, TContextDeleter> FContext;
    std::unique_ptr<pcre2_jit_stack, TStackDeleter> FJitStack;
    const PCRE2_SIZE* FOvector = nullptr;
};

// The outcome of one attempt. Abandoned: PCRE2 gave up (match limit, JIT stack, memory); callers
// treat it as no match, but it proves nothing about the text.
enum class TMatchResult { Matched, NoMatch, Abandoned };

// One compiled pattern; immutable after construction, so several threads may match with it, each
// with its own TPcre2MatchData.
class TPcre2Pattern
{
public:
    // Compiles Pattern with Options (PCRE2 compile options) and Newline (a PCRE2_NEWLINE_* value),
    // then tries the JIT; without a JIT the interpreter runs the pattern. Throws EPatternError with
    // PCRE2's message and the offset when the pattern does not compile.
    TPcre2Pattern(std::u16string_view pattern, std::uint32_t options, std::uint32_t newline);

    // One match of the pattern against Subject starting at Start (the characters before Start are
    // seen by lookbehinds and \b). Group positions go to Match.
    TMatchResult Match(std::u16string_view subject, std::size_t start, TPcre2MatchData& match) const noexcept;

    // The same with PCRE2 match options (PCRE2_ANCHORED, PCRE2_NOTEMPTY_ATSTART, ...); returns PCRE2's
    // own result: > 0 matched, 0 matched with too few ovector pairs for every group,
    // PCRE2_ERROR_NOMATCH, or a negative error such as PCRE2_ERROR_MATCHLIMIT.
    int MatchCode(std::u16string_view subject, std::size_t start, std::uint32_t options,
                  TPcre2MatchData& match) const noexcept;

    // The expansion of Replacement (PCRE2's substitution syntax: $1, ${1}, ${name}, $$; a group that
    // took no part in the match gives the empty text) for the match that Match holds, which must come from a match of this pattern on Subject. Throws
    // EPatternError when the template is wrong (an unknown group, a missing brace).
    std::u16string Substitute(std::u16string_view subject, TPcre2MatchData& match,
                              std::u16string_view replacement) const;

    // The number of capturing groups of the pattern.
    std::uint32_t CaptureCount() const noexcept;

    bool JitCompiled() const noexcept { return FJit; }

private:
    struct TCodeDeleter { void operator()(pcre2_code* p) const noexcept { pcre2_code_free(p); } };
    std::unique_ptr<pcre2_code, TCodeDeleter> FCode;
    bool FJit = false;
};
