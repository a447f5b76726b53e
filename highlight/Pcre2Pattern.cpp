// SPDX-License-Identifier: MIT
#include "highlight/Pcre2Pattern.h"

namespace {

struct TCompileContextDeleter
{
    void operator()(pcre2_compile_context* p) const noexcept { pcre2_compile_context_free(p); }
};

std::string ErrorText(int code)
{
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    std::string text;
    for (int i = 0; i < n; ++i)
        text += buffer[i] < 0x80 ? char(buffer[i]) : '?';
    return text;
}

// The JIT stack starts small and may grow to this size; the machine stack's 32 KiB default is too
// little for long lines with backtracking.
constexpr std::size_t JitStackStart = 32 * 1024;
constexpr std::size_t JitStackMax = 1024 * 1024;

} // namespace

TPcre2MatchData::TPcre2MatchData(std::uint32_t matchLimit)
    : FData(pcre2_match_data_create(8, nullptr)), FContext(pcre2_match_context_create(nullptr)),
      FJitStack(pcre2_jit_stack_create(JitStackStart, JitStackMax, nullptr))
{
    if (!FData || !FContext)
        throw EPatternError("PCRE2: out of memory for match data");
    if (pcre2_set_match_limit(FContext.get(), matchLimit) != 0)
        throw EPatternError("PCRE2: cannot set the match limit");
    // A missing JIT stack (no JIT on this platform) leaves PCRE2's default, used by nothing.
    if (FJitStack)
        pcre2_jit_stack_assign(FContext.get(), nullptr, FJitStack.get());
    FOvector = pcre2_get_ovector_pointer(FData.get());
}

TPcre2Pattern::TPcre2Pattern(std::u16string_view pattern, std::uint32_t options, std::uint32_t newline)
{
    std::unique_ptr<pcre2_compile_context, TCompileContextDeleter> context(pcre2_compile_context_create(nullptr));
    if (!context)
        throw EPatternError("PCRE2: out of memory for a compile context");
    if (pcre2_set_newline(context.get(), newline) != 0)
        throw EPatternError("PCRE2: bad newline convention");
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    FCode.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &errorCode,
                              &errorOffset, context.get()));
    if (!FCode)
        throw EPatternError("PCRE2: " + ErrorText(errorCode) + " at offset " + std::to_string(errorOffset));
    // Any JIT failure (no JIT support, no executable memory) leaves the interpreter in charge.
    FJit = pcre2_jit_compile(FCode.get(), PCRE2_JIT_COMPLETE) == 0;
}

TMatchResult TPcre2Pattern::Match(std::u16string_view subject, std::size_t start, TPcre2MatchData& match) const noexcept
{
    // PCRE2 rejects a null subject even when it is empty.
    static const char16_t empty = 0;
    const char16_t* text = subject.empty() ? &empty : subject.data();
    const int rc = pcre2_match(FCode.get(), reinterpret_cast<PCRE2_SPTR>(text), subject.size(), start, 0, match.Data(),
                               match.Context());
    if (rc >= 0)
        return TMatchResult::Matched;
    return rc == PCRE2_ERROR_NOMATCH ? TMatchResult::NoMatch : TMatchResult::Abandoned;
}
