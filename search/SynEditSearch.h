// SPDX-License-Identifier: MIT
// The plain search engine: the pattern is looked for literally. Without ssoMatchCase both sides
// are compared in lower case (simple case mapping of each code point, which keeps every position);
// with ssoWholeWord a match counts only between word separators or the line's edges.
#pragma once

#include "search/SynEditSearchCustom.h"

class TSynEditSearch : public TSynEditSearchCustom
{
public:
    std::u16string Replace(std::u16string_view line, int index, std::u16string_view replacement) override;

    // The word separators: U+0000-U+002F, U+003A-U+0040, U+005B-U+005E, U+0060, U+007B-U+007E,
    // U+00A7, U+00B0, U+00B4. Every other unit, letters of every script, digits and "_", is a word unit.
    static bool IsWordSeparator(char16_t c) noexcept;

protected:
    void FindAllInLine(std::u16string_view line) override;
    void Changed() override;

private:
    std::u16string FFolded;        // the pattern as compared
    std::u16string FLine;          // the line in lower case, reused from line to line
    bool FFoldedReady = false;
};

// The lower case of one unit outside a surrogate pair, as LowerCaseInto gives it.
char16_t LowerCaseUnit(char16_t c) noexcept;

// Writes Text in lower case to Out (same length, same positions).
void LowerCaseInto(std::u16string_view text, std::u16string& out);
