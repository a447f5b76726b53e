// SPDX-License-Identifier: MIT
#include "text/LineBreakWriter.h"

#include "text/MemoryAdvice.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr qsizetype MinimumCapacity = 64;

bool IsBreak(char16_t c)
{
    return c <= u'\r' && (c == u'\n' || c == u'\r');
}

// True when one of the four units in word is below 000E (a control code such as CR or LF).
bool HasControlUnit(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0001000100010001ull;
    constexpr std::uint64_t highBits = 0x8000800080008000ull;
    return ((word - ones * 0x000E) & ~word & highBits) != 0;
}

// The length of the run at the start of [p, end) that holds no CR and no LF. Text has few units
// below 000E, so four units at a time are passed over with one test.
qsizetype PlainRunLength(const char16_t* p, const char16_t* end)
{
    const char16_t* q = p;
    for (;;) {
        while (end - q >= 4) {
            std::uint64_t word;
            std::memcpy(&word, q, sizeof word);
            if (HasControlUnit(word))
                break;
            q += 4;
        }
        const char16_t* const stop = std::min(q + 4, end);
        while (q < stop && !IsBreak(*q))
            ++q;
        if (q < stop || q == end)
            return q - p;
    }
}

} // namespace

TLineBreakWriter::TLineBreakWriter(qsizetype expectedUnits)
{
    FText.resize(std::max(expectedUnits, MinimumCapacity));
    AdviseLargeBuffer(Begin(), std::size_t(FText.size()) * sizeof(char16_t));
    FOut = Begin();
    FLimit = FOut + FText.size();
}

char16_t* TLineBreakWriter::Reserve(qsizetype count)
{
    return Reserve(FOut, count);
}

char16_t* TLineBreakWriter::Reserve(char16_t* cursor, qsizetype count)
{
    if (FLimit - cursor >= count)
        return cursor;
    FOut = cursor;
    Grow(count);
    return FOut;
}

void TLineBreakWriter::Grow(qsizetype count)
{
    const qsizetype size = Size();
    const qsizetype capacity = FLimit - Begin();
    FText.resize(std::max(size + count, capacity + capacity / 2));
    AdviseLargeBuffer(Begin() + size, std::size_t(FText.size() - size) * sizeof(char16_t));
    FOut = Begin() + size;
    FLimit = Begin() + FText.size();
}

void TLineBreakWriter::Append(const char16_t* p, qsizetype count)
{
    const char16_t* const end = p + count;
    if (p == end)
        return;
    if (FAfterCR && *p == u'\n')
        ++p;
    FAfterCR = false;
    char16_t* out = FOut;
    while (p < end) {
        const qsizetype n = PlainRunLength(p, end);
        out = Reserve(out, n + 2);
        std::memcpy(out, p, size_t(n) * sizeof(char16_t));
        out += n;
        p += n;
        if (p == end)
            break;
        *out++ = u'\r';
        *out++ = u'\n';
        if (*p++ == u'\r') {
            if (p == end)
                FAfterCR = true;
            else if (*p == u'\n')
                ++p;
        }
    }
    FOut = out;
}

QString TLineBreakWriter::Finish()
{
    if (FOut != Begin() && FOut[-1] != u'\n') {
        char16_t* out = Reserve(2);
        *out++ = u'\r';
        *out++ = u'\n';
        FOut = out;
    }
    const qsizetype size = Size();
    FText.resize(size);
    // Give back a large unused tail left by growing.
    if (FText.capacity() - size > size / 8 + 4096)
        FText.squeeze();
    FOut = FLimit = nullptr;
    FAfterCR = false;
    return std::move(FText);
}
