// SPDX-License-Identifier: MIT
// The regular-expression engine run on UTF-8 by PCRE2's 8-bit library, for text held as UTF-8.
#pragma once

// PCRE2 declares the functions of every code unit width; this header sets the 16-bit one as the
// default names, as the rest of the program uses them.
#include "highlight/Pcre2Pattern.h"
#include "search/SearchRun.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The regular-expression engine's matches found by PCRE2's 8-bit library on a line's UTF-8, so
// that the line needs no decoding, for patterns that begin or end with a known character. The
// pattern is the engine's, compiled with the same options (UTF, Unicode properties, caseless
// unless match case, CR and LF as newlines) and run with the same advance past empty matches, so
// it matches the same characters. Lines that are not valid UTF-8 (whose invalid bytes the engine
// sees as U+FFFD), a pattern with "\C" (one code unit, which differs between the widths) and any
// failure of a match are left to the engine itself; so is a match that needs more than the
// engine's first attempt within a run may take (TSynEditRegexSearch::FastLimit), which the
// engine then finishes under its own limits, looking at its run.
class TUtf8Regex
{
public:
    // Null when the pattern does not compile here or suits UTF-16 better; the engine then
    // searches every line.
    static std::unique_ptr<TUtf8Regex> Create(std::string_view pattern, bool matchCase);

    // Puts the matches of the N bytes at P into Starts and Ends (byte offsets); false when the
    // engine must search the line instead. Run, when given, is looked at before each match.
    bool FindAll(const unsigned char* p, std::size_t n, std::vector<std::size_t>& starts, std::vector<std::size_t>& ends,
                 TSearchRun* run = nullptr);

private:
    TUtf8Regex() = default;

    bool Compile(std::string_view pattern, bool matchCase);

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

