// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class TInputRelease;
class TLineBreakWriter;

// A decoder for a code page of single bytes and two-byte characters (Shift_JIS, EUC-JP,
// Windows-1252), driven by tables that are built once from ICU's converter of that code page, so
// ICU stays the source of every mapping. It gives exactly what the ICU converter gives with U+FFFD
// as substitute, only faster: the tables answer every single byte and every lead byte with its
// following byte, and the few sequences they cannot answer (EUC-JP's three-byte characters, a lead
// byte at the very end) are handed to ICU one character at a time.
//
// One deviation from ICU: ICU's Shift_JIS table exchanges the control codes 1A, 1C and 7F as IBM's
// code pages do; here they map to themselves, as in Windows code page 932.
class TCodePageTable
{
public:
    // The table of codePage: CodePage::ShiftJis, CodePage::EucJp or CodePage::Windows1252.
    // Built on first use; safe to call from any thread. Throws std::invalid_argument for another code page.
    static const TCodePageTable& Get(std::int32_t codePage);

    // Decodes all of bytes into writer, putting CR LF for every line break of the input.
    // release, when given, is told of the bytes passed as the decoding goes on.
    void Decode(std::span<const std::uint8_t> bytes, TLineBreakWriter& writer, TInputRelease* release = nullptr) const;

    // Counts the characters of bytes that decode to U+FFFD, a C1 control or a private-use
    // character: bytes that do not fit this code page. Stops counting once the count exceeds limit.
    std::size_t CountMisfits(std::span<const std::uint8_t> bytes, std::size_t limit) const;

private:
    struct TPairEntry
    {
        char16_t Unit = 0;
        std::uint8_t Length = 0; // bytes taken: 1 (the lead alone), 2, or 0 for "ask ICU"
    };

    TCodePageTable(std::int32_t codePage, const char* converterName);

    const char* FConverterName;
    // Per byte: a UTF-16 unit (up to FFFF), or a kind above it (lead byte with its index, CR, LF, ask ICU).
    std::array<std::uint32_t, 256> FSingle{};
    // 256 entries for each lead byte, by the byte that follows it.
    std::vector<TPairEntry> FPairs;
};
