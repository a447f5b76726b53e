// SPDX-License-Identifier: MIT
// Writing expected tokens compactly: "tkList 0-1, tkUnknown 1-7" where a tkUnknown range stands
// for its one-character tokens, and states as "State.Length".
#pragma once

#include "highlight/SynMarkdownSyn.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

inline std::vector<TToken> ExpectedTokens(const std::string& Text)
{
    std::vector<TToken> Tokens;
    std::istringstream In(Text);
    std::string Item;
    while (std::getline(In, Item, ',')) {
        std::istringstream Fields(Item);
        std::string Name;
        std::size_t From = 0, To = 0;
        char Dash = 0;
        if (!(Fields >> Name >> From >> Dash >> To) || Dash != '-' || To <= From)
            throw std::invalid_argument("bad expected token: " + Item);
        const auto Kind = TokenKindFromName(Name);
        if (!Kind)
            throw std::invalid_argument("bad token kind: " + Name);
        if (*Kind == TtkTokenKind::tkUnknown)
            for (std::size_t i = From; i < To; ++i)
                Tokens.push_back({i, 1, *Kind});
        else
            Tokens.push_back({From, To - From, *Kind});
    }
    return Tokens;
}

inline TRangeInfo ExpectedState(const std::string& Text)
{
    const auto Dot = Text.find('.');
    return {std::uint16_t(std::stoul(Text.substr(0, Dot))), std::uint16_t(std::stoul(Text.substr(Dot + 1)))};
}

inline std::string Describe(const std::vector<TToken>& Tokens)
{
    std::string Text;
    for (const auto& t : Tokens) {
        if (!Text.empty())
            Text += ' ';
        Text += std::to_string(t.Start) + '+' + std::to_string(t.Length) + '=' + std::string(TokenKindName(t.Kind));
    }
    return Text;
}

inline std::string Describe(TRangeInfo State)
{
    return std::to_string(State.State) + '.' + std::to_string(State.Length);
}
