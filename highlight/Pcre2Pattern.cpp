// SPDX-License-Identifier: MIT
#include "highlight/Pcre2Pattern.h"

namespace {

struct TCompileContextDeleter
{
    void operator()(pcre2_compile_context* p) const noexcept { pcre2_compile_context_free(p); }
};

} // namespace

std::string Pcre2ErrorText(int code)
{
    // pcre2_get_error_message returns the message length, or a negative code for an unknown error
    // number, in which case the loop does not run and the text is empty.
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    std::string text;
    for (int i = 0; i < n; ++i)
        text += buffer[i] < 0x80 ? char(buffer[i]) : '?';
    return text;
}

EPatternError::EPatternError(int code, std::size_t offset)
    : std::runtime_error("PCRE2: " + Pcre2ErrorText(code) + " at offset " + std::to_string(offset)), FCode(code),
      FOffset(offset), FReason(Pcre2ErrorText(code))
{
}

TPcre2MatchData::TPcre2MatchData(std::uint32_t matchLimit, std::uint32_t depthLimit, std::uint32_t pairs)
    : FData(pcre2_match_data_create(pairs, nullptr)), FContext(pcre2_match_context_create(nullptr)),
      FJitStack(pcre2_jit_stack_create(JitStackStart, JitStackMax, nullptr))
{
    // The JIT stack may be null and is only assigned when present; match data and context are
    // required.
    if (!FData || !FContext)
        throw EPatternError("PCRE2: out of memory for match data");
    if (pcre2_set_match_limit(FContext.get(), matchLimit) != 0)
        throw EPatternError("PCRE2: cannot set the match limit");
    // A depth limit of 0 leaves PCRE2's default depth limit in place.
    if (depthLimit != 0 && pcre2_set_depth_limit(FContext.get(), depthLimit) != 0)
        throw EPatternError("PCRE2: cannot set the depth limit");
    // A missing JIT stack (no JIT on this platform) leaves PCRE2's default, used by nothing.
    if (FJitStack)
        pcre2_jit_stack_assign(FContext.get(), nullptr, FJitStack.get());
    // The ovector pointer is taken once; it belongs to FData and stays valid for its lifetime.
    FOvector = pcre2_get_ovector_pointer(FData.get());
}

TPcre2Pattern::TPcre2Pattern(std::u16string_view pattern, std::uint32_t options, std::uint32_t newline)
{
    // The deleter frees the compile context on every path, including each throw below; the
    // compiled code does not need it afterwards.
    std::unique_ptr<pcre2_compile_context, TCompileContextDeleter> context(pcre2_compile_context_create(nullptr));
    if (!context)
        throw EPatternError("PCRE2: out of memory for a compile context");
    if (pcre2_set_newline(context.get(), newline) != 0)
        throw EPatternError("PCRE2: bad newline convention");
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // char16_t and 16-bit PCRE2 code units have the same width, so the view is passed as is, its
    // length in code units.
    FCode.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &errorCode,
                              &errorOffset, context.get()));
    if (!FCode)
        throw EPatternError(errorCode, errorOffset);
    // Any JIT failure (no JIT support, no executable memory) leaves the interpreter in charge.
    FJit = pcre2_jit_compile(FCode.get(), PCRE2_JIT_COMPLETE) == 0;
}

namespace {

// PCRE2 rejects a null subject even when it is empty.
PCRE2_SPTR SubjectPointer(std::u16string_view subject) noexcept
{
    // A static unit gives a pointer that is never null and never dangles; with length 0 its value
    // is never read.
    static const char16_t empty = 0;
    return reinterpret_cast<PCRE2_SPTR>(subject.empty() ? &empty : subject.data());
}

} // namespace

int TPcre2Pattern::MatchCode(std::u16string_view subject, std::size_t start, std::uint32_t options,
                             TPcre2MatchData& match) const noexcept
{
    return pcre2_match(FCode.get(), SubjectPointer(subject), subject.size(), start, options, match.Data(),
                       match.Context());
}

std::u16string TPcre2Pattern::Substitute(std::u16string_view subject, TPcre2MatchData& match,
                                         std::u16string_view replacement) const
{
    // MATCHED reuses the match already in the match data instead of matching again,
    // REPLACEMENT_ONLY returns just the expansion, OVERFLOW_LENGTH makes a too-small buffer report
    // the size it needs, and UNSET_EMPTY expands an unset group to nothing.
    constexpr std::uint32_t options =
        PCRE2_SUBSTITUTE_MATCHED | PCRE2_SUBSTITUTE_REPLACEMENT_ONLY | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH |
        PCRE2_SUBSTITUTE_UNSET_EMPTY;
    // The buffer starts at a guess; on overflow PCRE2 says how much it needs, terminator included.
    std::u16string buffer(replacement.size() + 64, u'\0');
    // Normally at most two passes: a 10-unit template gets 74 units first, and if the expansion
    // needs 100 PCRE2 reports 101, the buffer grows to 101 and the second pass fits.
    for (;;) {
        PCRE2_SIZE length = buffer.size();
        const int rc = pcre2_substitute(FCode.get(), SubjectPointer(subject), subject.size(), 0, options, match.Data(),
                                        match.Context(), SubjectPointer(replacement), replacement.size(),
                                        reinterpret_cast<PCRE2_UCHAR*>(buffer.data()), &length);
        if (rc >= 0) {
            // On success the length excludes the terminator, so this resize drops the terminator
            // and the unused tail.
            buffer.resize(length);
            return buffer;
        }
        if (rc != PCRE2_ERROR_NOMEMORY)
            throw EPatternError(rc, length == PCRE2_UNSET ? EPatternError::NoOffset : std::size_t(length));
        // The reported length already counts the terminator, so the next pass has room for it.
        buffer.resize(length);
    }
}

std::uint32_t TPcre2Pattern::CaptureCount() const noexcept
{
    std::uint32_t count = 0;
    // The result of pcre2_pattern_info is ignored; if it fails, the count stays 0.
    pcre2_pattern_info(FCode.get(), PCRE2_INFO_CAPTURECOUNT, &count);
    return count;
}

TMatchResult TPcre2Pattern::Match(std::u16string_view subject, std::size_t start, TPcre2MatchData& match) const noexcept
{
    // A return of 0, meaning too few ovector pairs for every group, still counts as Matched.
    const int rc = MatchCode(subject, start, 0, match);
    if (rc >= 0)
        return TMatchResult::Matched;
    // Every other negative code, such as the match limit, the depth limit, JIT stack exhaustion or
    // memory, maps to Abandoned.
    return rc == PCRE2_ERROR_NOMATCH ? TMatchResult::NoMatch : TMatchResult::Abandoned;
}
