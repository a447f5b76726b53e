// SPDX-License-Identifier: MIT
// RAII over the 16-bit PCRE2 library: a compiled pattern (JIT-compiled when the platform allows),
// match data and a match context with a match limit.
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

// A pattern that does not compile, or PCRE2 running out of memory while setting up.
class EPatternError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Room for the whole match and up to seven groups, and the context every match runs with.
class TPcre2MatchData
{
public:
    // MatchLimit bounds the work of one match attempt (PCRE2's match limit, which the JIT honours
    // too). Throws EPatternError when PCRE2 cannot allocate.
    explicit TPcre2MatchData(std::uint32_t matchLimit);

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

    bool JitCompiled() const noexcept { return FJit; }

private:
    struct TCodeDeleter { void operator()(pcre2_code* p) const noexcept { pcre2_code_free(p); } };
    std::unique_ptr<pcre2_code, TCodeDeleter> FCode;
    bool FJit = false;
};
