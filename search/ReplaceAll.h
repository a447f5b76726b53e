// SPDX-License-Identifier: MIT
// Replacing every match of a text in one pass: the part of a replace run that asks nothing.
#pragma once

#include "search/TextSearch.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The outcome of ReplaceAll: the bytes from ChangeStart to ChangeEnd of the text become Text;
// nothing changes when Count is 0.
struct TReplaceAllResult
{
    std::size_t Count = 0;
    std::size_t ChangeStart = 0;
    std::size_t ChangeEnd = 0;
    std::string Text;
    // Where the caret goes, in bytes of the changed text: after the last replacement of a match
    // that begins before the Before given, else after the last replacement.
    std::size_t Caret = 0;
};

// Replaces, in one pass, every match that Search finds from byte From to the end of its text (on
// From's line, the matches that begin at From or later), except those that touch Kept (text a
// replace run inserted; see Touches), each by the engine's replacement for it. The result goes
// to Result, whose Text keeps the room it was given. Throws what the engine and its run throw;
// the text itself is never changed.
void ReplaceAll(TTextSearch& search, std::size_t from, std::u16string_view replacement, const std::vector<TByteSpan>& kept,
                std::size_t before, TReplaceAllResult& result);
