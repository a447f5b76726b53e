// SPDX-License-Identifier: MIT
// The kinds of Markdown tokens and their names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// One byte per token; the values are stable (the editor adapter uses them as style numbers).
enum class TtkTokenKind : std::uint8_t
{
    tkUnknown = 0,    // one character that no construct claims
    tkBlockQuote = 1, // a block quote line
    tkCode = 2,       // a code span, an indented code line, a fence line, every line inside a fenced block
    tkDelete = 3,     // a strike-through span
    tkEmphasis = 4,   // an emphasis span
    tkHeader = 5,     // a heading line, an underline line of "=" or "-"
    tkLink = 6,       // a URL, a wiki link
    tkList = 7,       // a list marker
    tkSpace = 8,      // never produced: its attribute colours the editor's visible whitespace
};

inline constexpr int TokenKindCount = 9;

// "tkUnknown", "tkHeader", ...; empty for a value outside the enumeration.
constexpr std::string_view TokenKindName(TtkTokenKind kind) noexcept
{
    switch (kind) {
    case TtkTokenKind::tkUnknown: return "tkUnknown";
    case TtkTokenKind::tkBlockQuote: return "tkBlockQuote";
    case TtkTokenKind::tkCode: return "tkCode";
    case TtkTokenKind::tkDelete: return "tkDelete";
    case TtkTokenKind::tkEmphasis: return "tkEmphasis";
    case TtkTokenKind::tkHeader: return "tkHeader";
    case TtkTokenKind::tkLink: return "tkLink";
    case TtkTokenKind::tkList: return "tkList";
    case TtkTokenKind::tkSpace: return "tkSpace";
    }
    return {};
}

// The kind named Name, or nothing.
constexpr std::optional<TtkTokenKind> TokenKindFromName(std::string_view name) noexcept
{
    for (int i = 0; i < TokenKindCount; ++i)
        if (TokenKindName(TtkTokenKind(i)) == name)
            return TtkTokenKind(i);
    return std::nullopt;
}
