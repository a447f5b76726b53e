// SPDX-License-Identifier: MIT
// The search engines of find as line matchers for the search across all memos.
#pragma once

#include "search/MemoSearch.h"
#include "search/SynEditSearchCustom.h"
#include "search/SynSearchOptions.h"

#include <memory>

// A matcher with the plain engine, or the regular-expression engine when RegularExpression, given
// Pattern and Options (ssoMatchCase, ssoWholeWord) as find gives them. Throws ESearchPatternError
// for a regular expression that does not compile (and ESearchError when PCRE2 cannot set up).
// A plain matcher knows bytes that every matching line holds, where the pattern has characters
// that only match themselves.
std::unique_ptr<TLineMatcher> CreateLineMatcher(const QString& pattern, TSynSearchOptions options, bool regularExpression);

// The characters a regular expression's every match begins with, as UTF-8: the literal run at
// its start, kept to characters without case (kana, kanji, digits) and cut before a quantifier;
// empty for a pattern with alternatives, or one that does not begin with such characters.
QByteArray RequiredBytesOfRegularExpression(QStringView pattern);

// The longest run of Pattern's characters that the plain engine matches only with themselves (with
// Options' case rule), as UTF-8; empty when there is none.
QByteArray RequiredBytesOfPlainPattern(QStringView pattern, TSynSearchOptions options);
