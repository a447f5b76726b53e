// SPDX-License-Identifier: MIT
#include "text/CodePageTable.h"

#include "text/CheckCCode.h"
#include "text/IcuConverter.h"
#include "text/LineBreakWriter.h"
#include "text/MemoryAdvice.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Kinds of FSingle entries, in the bits above a UTF-16 unit.
constexpr std::uint32_t KindShift = 16;
constexpr std::uint32_t KindLead = 1;
constexpr std::uint32_t KindLineFeed = 2;
constexpr std::uint32_t KindCarriageReturn = 3;
constexpr std::uint32_t KindAskIcu = 4;

constexpr std::uint32_t Entry(std::uint32_t kind, std::uint32_t value = 0)
{
    return kind << KindShift | value;
}

// The longest character of these code pages, and the most units ICU gives for one.
constexpr std::ptrdiff_t MaxCharBytes = 3;
constexpr int MaxCharUnits = 8;

// Bytes decoded between two reports of progress to a TInputRelease.
constexpr std::ptrdiff_t ReleaseBlock = std::ptrdiff_t(4) << 20;

// A character that text in this code page practically never holds: the substitute, a C1 control
// or a private-use character.
bool IsMisfit(char16_t unit)
{
    return unit == 0xFFFD || (unit >= 0x80 && unit <= 0x9F) || (unit >= 0xE000 && unit <= 0xF8FF);
}

// What ICU makes of a few bytes decoded from the initial state.
struct TProbe
{
    UChar Units[MaxCharUnits * 2];
    std::int32_t Offsets[MaxCharUnits * 2];
    int Count = 0;   // units written
    int Pending = 0; // bytes held back as the start of an unfinished character (only without flush)
};

TProbe Probe(UConverter* converter, const std::uint8_t* bytes, std::ptrdiff_t length, bool flush)
{
    TProbe probe;
    ucnv_resetToUnicode(converter);
    UChar* target = probe.Units;
    auto source = reinterpret_cast<const char*>(bytes);
    UErrorCode error = U_ZERO_ERROR;
    ucnv_toUnicode(converter, &target, probe.Units + std::size(probe.Units), &source, source + length,
                   probe.Offsets, flush, &error);
    if (U_FAILURE(error))
        throw std::runtime_error(std::string("ICU decoding: ") + u_errorName(error));
    probe.Count = int(target - probe.Units);
    probe.Pending = flush ? 0 : ucnv_toUCountPending(converter, &error);
    if (U_FAILURE(error))
        throw std::runtime_error(std::string("ICU decoding: ") + u_errorName(error));
    return probe;
}

// Decodes the one character at the start of [p, end) with ICU: writes its units to out (room for
// MaxCharUnits) and returns their number; consumed gets the bytes it takes (at least 1).
int DecodeOneCharacter(UConverter* converter, const std::uint8_t* p, const std::uint8_t* end, char16_t* out,
                       std::ptrdiff_t& consumed)
{
    const std::ptrdiff_t window = std::min(end - p, MaxCharBytes);
    const TProbe probe = Probe(converter, p, window, true);
    int count = 0;
    consumed = window;
    for (int i = 0; i < probe.Count; ++i) {
        if (probe.Offsets[i] > 0) {
            consumed = probe.Offsets[i];
            break;
        }
        if (count < MaxCharUnits)
            out[count++] = probe.Units[i];
    }
    if (count == 0) { // not expected from ICU; never lose bytes silently
        out[count++] = 0xFFFD;
        consumed = 1;
    }
    return count;
}

} // namespace

const TCodePageTable& TCodePageTable::Get(std::int32_t codePage)
{
    switch (codePage) {
    case CodePage::ShiftJis: {
        static const TCodePageTable table(codePage, "windows-932");
        return table;
    }
    case CodePage::EucJp: {
        static const TCodePageTable table(codePage, "EUC-JP");
        return table;
    }
    case CodePage::Windows1252: {
        static const TCodePageTable table(codePage, "windows-1252");
        return table;
    }
    default:
        throw std::invalid_argument("no decoding table for code page " + std::to_string(codePage));
    }
}

TCodePageTable::TCodePageTable(std::int32_t codePage, const char* converterName)
    : FConverterName(converterName)
{
    const TConverter converter = OpenConverter(converterName, TInvalidBytes::Substitute);
    UBool starters[256];
    UErrorCode error = U_ZERO_ERROR;
    ucnv_getStarters(converter.get(), starters, &error);
    if (U_FAILURE(error))
        throw std::runtime_error(std::string("ICU lead bytes: ") + u_errorName(error));

    std::uint32_t leads = 0;
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        const std::uint8_t bytes[2] = {std::uint8_t(byte), 0};
        if (starters[byte]) {
            FSingle[byte] = Entry(KindLead, leads++);
            continue;
        }
        const TProbe probe = Probe(converter.get(), bytes, 1, true);
        const char16_t unit = probe.Count == 1 ? probe.Units[0] : 0;
        if (probe.Count != 1)
            FSingle[byte] = Entry(KindAskIcu);
        else if (byte == '\n' && unit == u'\n')
            FSingle[byte] = Entry(KindLineFeed);
        else if (byte == '\r' && unit == u'\r')
            FSingle[byte] = Entry(KindCarriageReturn);
        else if (unit == u'\n' || unit == u'\r')
            FSingle[byte] = Entry(KindAskIcu);
        else
            FSingle[byte] = unit;
    }
    if (codePage == CodePage::ShiftJis)
        for (std::uint8_t control : {0x1A, 0x1C, 0x7F})
            FSingle[control] = control;

    FPairs.resize(std::size_t(leads) * 256);
    for (std::uint32_t lead = 0; lead < 256; ++lead) {
        if (FSingle[lead] >> KindShift != KindLead)
            continue;
        TPairEntry* row = &FPairs[(FSingle[lead] & 0xFFFF) << 8];
        for (std::uint32_t trail = 0; trail < 256; ++trail) {
            const std::uint8_t bytes[2] = {std::uint8_t(lead), std::uint8_t(trail)};
            const TProbe probe = Probe(converter.get(), bytes, 2, false);
            int first = 0; // units of the character at offset 0
            int second = 0;
            for (int i = 0; i < probe.Count; ++i)
                (probe.Offsets[i] == 0 ? first : second)++;
            TPairEntry entry;
            if (first == 1 && probe.Units[0] != u'\n' && probe.Units[0] != u'\r') {
                entry.Unit = probe.Units[0];
                if (second > 0 || probe.Pending == 1)
                    entry.Length = 1; // the lead alone, the next byte starts a character of its own
                else if (second == 0 && probe.Pending == 0)
                    entry.Length = 2;
            }
            row[trail] = entry;
        }
    }
}

void TCodePageTable::Decode(std::span<const std::uint8_t> bytes, TLineBreakWriter& writer, TInputRelease* release) const
{
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* const end = p + bytes.size();
    // Each character takes at least one byte and gives one unit, except a lone CR or LF, which
    // gives two: room for the rest of the input plus two is checked again only at a lone break.
    // An eighth more at the start leaves room for a lone break every eight bytes without growing.
    const auto size = qsizetype(bytes.size());
    char16_t* out = writer.Reserve(size + size / 8 + 2);
    char16_t* limit = writer.Limit();
    TConverter icu;
    while (p < end) {
        // Blocks of input, after each of which release hears how far the decoding has come.
        const std::uint8_t* const blockEnd = release && end - p > ReleaseBlock ? p + ReleaseBlock : end;
        while (p < blockEnd) {
            const std::uint32_t entry = FSingle[*p];
            if (entry <= 0xFFFF) {
                *out++ = char16_t(entry);
                ++p;
                continue;
            }
            const std::uint32_t kind = entry >> KindShift;
            if (kind == KindLead && end - p >= 2) {
                const TPairEntry pair = FPairs[(entry & 0xFFFF) << 8 | p[1]];
                // The step is a branch, not an addition of pair.Length: the processor then runs ahead
                // to the next character instead of waiting for the table entry.
                if (pair.Length == 2) [[likely]] {
                    *out++ = pair.Unit;
                    p += 2;
                    continue;
                }
                if (pair.Length == 1) {
                    *out++ = pair.Unit;
                    ++p;
                    continue;
                }
            } else if (kind == KindLineFeed || kind == KindCarriageReturn) {
                if (limit - out < (end - p) + 3) {
                    out = writer.Reserve(out, (end - p) + 3);
                    limit = writer.Limit();
                }
                *out++ = u'\r';
                *out++ = u'\n';
                p += (kind == KindCarriageReturn && end - p >= 2 && p[1] == '\n') ? 2 : 1;
                continue;
            }
            if (!icu)
                icu = OpenConverter(FConverterName, TInvalidBytes::Substitute);
            char16_t units[MaxCharUnits];
            std::ptrdiff_t consumed = 0;
            const int count = DecodeOneCharacter(icu.get(), p, end, units, consumed);
            if (limit - out < (end - p) + 2 + count) {
                out = writer.Reserve(out, (end - p) + 2 + count);
                limit = writer.Limit();
            }
            for (int i = 0; i < count; ++i)
                *out++ = units[i];
            p += consumed;
        }
        if (release)
            release->Passed(p);
    }
    writer.Commit(out);
}

std::size_t TCodePageTable::CountMisfits(std::span<const std::uint8_t> bytes, std::size_t limit) const
{
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* const end = p + bytes.size();
    std::size_t count = 0;
    TConverter icu;
    while (p < end && count <= limit) {
        const std::uint32_t entry = FSingle[*p];
        if (entry <= 0xFFFF) {
            count += IsMisfit(char16_t(entry));
            ++p;
            continue;
        }
        const std::uint32_t kind = entry >> KindShift;
        if (kind == KindLead && end - p >= 2) {
            const TPairEntry pair = FPairs[(entry & 0xFFFF) << 8 | p[1]];
            if (pair.Length == 2) [[likely]] {
                count += IsMisfit(pair.Unit);
                p += 2;
                continue;
            }
            if (pair.Length == 1) {
                count += IsMisfit(pair.Unit);
                ++p;
                continue;
            }
        } else if (kind == KindLineFeed || kind == KindCarriageReturn) {
            ++p;
            continue;
        }
        if (!icu)
            icu = OpenConverter(FConverterName, TInvalidBytes::Substitute);
        char16_t units[MaxCharUnits];
        std::ptrdiff_t consumed = 0;
        const int n = DecodeOneCharacter(icu.get(), p, end, units, consumed);
        for (int i = 0; i < n; ++i)
            count += IsMisfit(units[i]);
        p += consumed;
    }
    return count;
}
