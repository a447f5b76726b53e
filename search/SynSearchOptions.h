// SPDX-License-Identifier: MIT
// The editor's search options: a set of eight options held in one byte, bit n for the option of
// ordinal n, so the byte's value is what the memo program stores and compares.
#pragma once

#include <cstdint>
#include <initializer_list>

enum TSynSearchOption : std::uint8_t {
    ssoMatchCase,     // 1: upper and lower case differ
    ssoWholeWord,     // 2: whole words only (plain engine only)
    ssoBackwards,     // 4: search from the caret towards the start
    ssoEntireScope,   // 8: search the whole text, not from the caret
    ssoSelectedOnly,  // 16: search within the selection
    ssoReplace,       // 32: replace the match
    ssoReplaceAll,    // 64: go on through all matches
    ssoPrompt,        // 128: ask before each replacement
};

class TSynSearchOptions
{
public:
    constexpr TSynSearchOptions() noexcept = default;
    constexpr TSynSearchOptions(std::initializer_list<TSynSearchOption> options) noexcept
    {
        for (const TSynSearchOption option : options)
            FBits |= BitOf(option);
    }

    static constexpr TSynSearchOptions FromByte(std::uint8_t bits) noexcept
    {
        TSynSearchOptions options;
        options.FBits = bits;
        return options;
    }
    constexpr std::uint8_t Byte() const noexcept { return FBits; }
    constexpr bool Empty() const noexcept { return FBits == 0; }

    constexpr bool Contains(TSynSearchOption option) const noexcept { return (FBits & BitOf(option)) != 0; }
    constexpr TSynSearchOptions& Include(TSynSearchOption option) noexcept
    {
        FBits = std::uint8_t(FBits | BitOf(option));
        return *this;
    }
    constexpr TSynSearchOptions& Exclude(TSynSearchOption option) noexcept
    {
        FBits = std::uint8_t(FBits & ~BitOf(option));
        return *this;
    }
    constexpr TSynSearchOptions With(TSynSearchOption option) const noexcept { return TSynSearchOptions(*this).Include(option); }
    constexpr TSynSearchOptions Without(TSynSearchOption option) const noexcept { return TSynSearchOptions(*this).Exclude(option); }

    friend constexpr bool operator==(TSynSearchOptions, TSynSearchOptions) noexcept = default;

private:
    static constexpr std::uint8_t BitOf(TSynSearchOption option) noexcept { return std::uint8_t(1u << option); }
    std::uint8_t FBits = 0;
};

static_assert(sizeof(TSynSearchOptions) == 1);
static_assert(TSynSearchOptions{ssoReplace, ssoReplaceAll, ssoPrompt}.Byte() == 224);
static_assert(TSynSearchOptions{ssoReplace, ssoReplaceAll, ssoPrompt, ssoWholeWord}.Byte() == 226);
