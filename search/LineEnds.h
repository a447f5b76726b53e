// SPDX-License-Identifier: MIT
// The line ends of the editor's text as Scintilla knows them: CR LF, CR and LF.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

// Finds the line ends of a text left to right, each kind with memchr and kept until passed.
class TLineEnds
{
public:
    TLineEnds(const unsigned char* text, std::size_t length) : FText(text), FLength(length) {}

    // The first CR or LF at or after From, or the text's length.
    std::size_t Next(std::size_t from)
    {
        if (FLf == Unknown || FLf < from)
            FLf = Find('\n', from);
        if (FCr == Unknown || FCr < from)
            FCr = Find('\r', from);
        return std::min(FLf, FCr);
    }

    // The start of the line after the line end at End (a CR LF counts as one).
    std::size_t After(std::size_t end) const
    {
        return end + (FText[end] == '\r' && end + 1 < FLength && FText[end + 1] == '\n' ? 2 : 1);
    }

    // The number of lines, the last one (after the last line end) included even when empty.
    std::size_t Count()
    {
        std::size_t lines = 1;
        for (std::size_t end = Next(0); end < FLength; end = Next(After(end)))
            ++lines;
        return lines;
    }

    // The start of the line that holds byte At, where From is the start of a line at or before
    // it: just after the last CR or LF from From to At.
    static std::size_t LineStart(const unsigned char* text, std::size_t from, std::size_t at)
    {
        return std::max(After(text, from, at, '\n'), After(text, from, at, '\r'));
    }

private:
    std::size_t Find(unsigned char c, std::size_t from) const
    {
        const void* at = from < FLength ? std::memchr(FText + from, c, FLength - from) : nullptr;
        return at ? std::size_t(static_cast<const unsigned char*>(at) - FText) : FLength;
    }

    // Just after the last C from From to At, or From.
    static std::size_t After(const unsigned char* text, std::size_t from, std::size_t at, unsigned char c)
    {
#ifdef __GLIBC__
        const void* last = at > from ? memrchr(text + from, c, at - from) : nullptr;
        return last ? std::size_t(static_cast<const unsigned char*>(last) - text) + 1 : from;
#else
        while (at > from && text[at - 1] != c)
            --at;
        return at;
#endif
    }

    static constexpr std::size_t Unknown = std::size_t(-1);

    const unsigned char* FText;
    std::size_t FLength;
    std::size_t FLf = Unknown;
    std::size_t FCr = Unknown;
};
