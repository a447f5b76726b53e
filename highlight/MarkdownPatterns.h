// SPDX-License-Identifier: MIT
// The thirteen regular expressions of the Markdown tokenizer, compiled once per process.
#pragma once

#include "highlight/Pcre2Pattern.h"

// Dialect of every pattern: 16-bit code units without UTF mode (each UTF-16 unit is one
// character, so a lone surrogate is an ordinary character and never an error; on well-formed text
// this matches exactly what UTF mode would, since no pattern counts characters of arbitrary
// text), case-sensitive, every Unicode line break a newline, and "\w" and "\b" ASCII only (no
// Unicode properties). The patterns tried at the current position are compiled anchored: one
// attempt at the start offset, which gives what searching from it and keeping only a match that
// begins there would give.
struct TMarkdownPatterns
{
    TPcre2Pattern Header;       // on the whole line
    TPcre2Pattern BlockQuote;   // on the whole line
    TPcre2Pattern CodeSpan;     // at the position
    TPcre2Pattern Delete;       // at the position
    TPcre2Pattern Emphasis;     // at the position: asterisks
    TPcre2Pattern EmphasisLine; // at the position: underscores
    TPcre2Pattern FenceBegin;   // on the whole line
    TPcre2Pattern FenceEnd;     // on the whole line
    TPcre2Pattern IndentedCode; // on the whole line
    TPcre2Pattern List;         // on the whole line
    TPcre2Pattern Url;          // at the position
    TPcre2Pattern WikiLink;     // at the position
    TPcre2Pattern SetextHeader; // on the whole line
};

// The shared patterns, compiled on first use; thread-safe. Throws EPatternError if PCRE2 cannot
// compile them (it always can: they are fixed).
const TMarkdownPatterns& MarkdownPatterns();
