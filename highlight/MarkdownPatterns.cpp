// SPDX-License-Identifier: MIT
#include "highlight/MarkdownPatterns.h"

namespace {

// Whole-line patterns are matched from offset 0 and carry their own ^ and $; AtPosition adds
// PCRE2_ANCHORED so a match must start exactly at the given offset.
constexpr std::uint32_t Whole = 0;
constexpr std::uint32_t AtPosition = PCRE2_ANCHORED;

TPcre2Pattern Compile(std::u16string_view text, std::uint32_t options)
{
    // PCRE2_NEWLINE_ANY makes any Unicode line break count for ^, $ and dot.
    return TPcre2Pattern(text, options, PCRE2_NEWLINE_ANY);
}

} // namespace

const TMarkdownPatterns& MarkdownPatterns()
{
    // A function-local static is built once even with concurrent callers; if a compile throws, it
    // stays unbuilt and the next call tries again.
    static const TMarkdownPatterns patterns{
        .Header = Compile(uR"(^ {0,3}#{1,6} .+$)", Whole),
        .BlockQuote = Compile(uR"(^ *>.+$)", Whole),
        .CodeSpan = Compile(uR"(`[^`]+`)", AtPosition),
        .Delete = Compile(uR"((~{1,2})[^~]+\1)", AtPosition),
        .Emphasis = Compile(uR"((\*{1,3})[^*]+?\1)", AtPosition),
        .EmphasisLine = Compile(uR"((\b_{1,3})[^_].*?\1\b)", AtPosition),
        .FenceBegin = Compile(uR"(^ {0,3}(([`~])\2{2,})(?: *)([^ ]*)(.*)$)", Whole),
        .FenceEnd = Compile(uR"(^ {0,3}(([`~])\2{2,})$)", Whole),
        .IndentedCode = Compile(uR"(^( {0,3}\t| {4,}).*)", Whole),
        .List = Compile(uR"(^ *([-+*]|[0-9]{1,9}\.)(?= ))", Whole),
        .Url = Compile(uR"(https?://[\w!?/+\-_~=;.,*&@#$%()']+)", AtPosition),
        .WikiLink = Compile(uR"(\[\[.+?\]\])", AtPosition),
        .SetextHeader = Compile(uR"(^ {0,3}([=-])\1* *$)", Whole),
    };
    return patterns;
}
