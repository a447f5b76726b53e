// SPDX-License-Identifier: MIT
// Writing expected tokens compactly: "tkList 0-1, tkUnknown 1-7" where a tkUnknown range stands
// for its one-character tokens, and states as "State.Length".
#pragma once

#include "highlight/SynHighlighterMarkdown.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Splits on commas and reads each item as name, start, dash, end; >> skips the blank after each
// comma. A malformed item, an unknown kind or an end not past the start throws, and empty text
// yields no tokens. A tkUnknown range expands to one token per unit: "tkUnknown 1-4" gives three.
inline std::vector<TToken> ExpectedTokens(const std::string& text)
{
    std::vector<TToken> tokens;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        std::istringstream fields(item);
        std::string name;
        std::size_t from = 0, to = 0;
        char dash = 0;
        if (!(fields >> name >> from >> dash >> to) || dash != '-' || to <= from)
            throw std::invalid_argument("bad expected token: " + item);
        const auto kind = TokenKindFromName(name);
        if (!kind)
            throw std::invalid_argument("bad token kind: " + name);
        if (*kind == TtkTokenKind::tkUnknown)
            for (std::size_t i = from; i < to; ++i)
                tokens.push_back({i, 1, *kind});
        else
            tokens.push_back({from, to - from, *kind});
    }
    return tokens;
}

// Reads "2.4" as state 2, length 4; stoul throws when a side of the dot does not start with
// digits.
inline TRangeInfo ExpectedState(const std::string& text)
{
    const auto dot = text.find('.');
    return {std::uint16_t(std::stoul(text.substr(0, dot))), std::uint16_t(std::stoul(text.substr(dot + 1)))};
}

// Writes each token as Start+Length=Kind, e.g. "0+2=tkList 2+1=tkUnknown", so every one-unit token
// shows.
inline std::string Describe(const std::vector<TToken>& tokens)
{
    std::string text;
    for (const auto& t : tokens) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(t.Start) + '+' + std::to_string(t.Length) + '=' + std::string(TokenKindName(t.Kind));
    }
    return text;
}

// Uses the same "State.Length" form that ExpectedState reads, so expected text compares directly.
inline std::string Describe(TRangeInfo state)
{
    return std::to_string(state.State) + '.' + std::to_string(state.Length);
}
