// SPDX-License-Identifier: MIT
#include "text/IcuConverter.h"

#include "text/CheckCCode.h"
#include "text/LineBreakWriter.h"
#include "text/MemoryAdvice.h"

#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <string>

namespace {

// Decoded units go through a buffer of this size on their way to the writer.
constexpr std::int32_t ChunkUnits = 16 * 1024;

// Called by ICU for each bad sequence: it writes one U+FFFD in its place and clears the error, so
// the conversion goes on.
void SubstituteCallback(const void*, UConverterToUnicodeArgs* args, const char*, std::int32_t,
                        UConverterCallbackReason reason, UErrorCode* error)
{
    // Reasons such as reset, close or clone carry no bad bytes, so they are left as they are.
    if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR)
        return;
    static constexpr UChar replacement = 0xFFFD;
    *error = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

[[noreturn]] void ThrowIcuError(const char* what, UErrorCode error)
{
    throw std::runtime_error(std::string(what) + ": " + u_errorName(error));
}

// Only these three errors mean that the input bytes are bad; DecodeWithConverter turns them into
// ETextFileError, and any other error stays a std::runtime_error.
bool IsInvalidBytesError(UErrorCode error)
{
    return error == U_INVALID_CHAR_FOUND || error == U_ILLEGAL_CHAR_FOUND || error == U_TRUNCATED_CHAR_FOUND;
}

} // namespace

// Fail installs ICU's stop callback, so the first bad sequence ends the conversion. Substitute
// puts one U+FFFD for each bad sequence. Throws std::runtime_error with ICU's error name for an
// unknown name.
TConverter OpenConverter(const char* name, TInvalidBytes invalid)
{
    UErrorCode error = U_ZERO_ERROR;
    TConverter converter(ucnv_open(name, &error));
    if (U_FAILURE(error) || !converter)
        ThrowIcuError(name, error);
    if (invalid == TInvalidBytes::Fail)
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    else
        ucnv_setToUCallBack(converter.get(), SubstituteCallback, nullptr, nullptr, nullptr, &error);
    if (U_FAILURE(error))
        ThrowIcuError(name, error);
    return converter;
}

void DecodeWithConverter(UConverter* converter, std::span<const std::uint8_t> bytes, TLineBreakWriter& writer,
                         TInputRelease* release)
{
    UChar buffer[ChunkUnits];
    auto source = reinterpret_cast<const char*>(bytes.data());
    const char* const end = source + bytes.size();
    // The reset drops any state left in the converter by an earlier call.
    ucnv_resetToUnicode(converter);
    for (;;) {
        UChar* target = buffer;
        UErrorCode error = U_ZERO_ERROR;
        // With flush true, a sequence cut off at the end is an error, not a pending one. When the
        // buffer fills, ICU reports U_BUFFER_OVERFLOW_ERROR and advances source, and the loop
        // calls again.
        ucnv_toUnicode(converter, &target, buffer + ChunkUnits, &source, end, nullptr, true, &error);
        // Appended before the error is checked, so units written before an overflow are kept.
        writer.Append(buffer, target - buffer);
        if (release)
            release->Passed(reinterpret_cast<const std::uint8_t*>(source));
        if (error == U_BUFFER_OVERFLOW_ERROR)
            continue;
        if (IsInvalidBytesError(error))
            throw ETextFileError(QString::fromUtf8(InvalidSequenceMessage));
        if (U_FAILURE(error))
            ThrowIcuError("decoding", error);
        return;
    }
}

void DecodeUtf8(std::span<const std::uint8_t> bytes, TLineBreakWriter& writer, TInputRelease* release)
{
    UChar buffer[ChunkUnits];
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* const end = p + bytes.size();
    while (p < end) {
        // A piece gives at most one unit per byte. It ends before a lead byte: at most three
        // continuation bytes are moved to the next piece, more cannot belong to one sequence.
        const std::uint8_t* cut = end - p > ChunkUnits ? p + ChunkUnits : end;
        // Example: for 20000 bytes, cut starts at p + 16384; if that byte is a continuation byte,
        // cut steps back, at most three times, so no sequence is split between two pieces.
        for (int back = 0; back < 3 && cut < end && cut > p && U8_IS_TRAIL(*cut); ++back)
            --cut;
        std::int32_t length = 0;
        UErrorCode error = U_ZERO_ERROR;
        u_strFromUTF8(buffer, ChunkUnits, &length, reinterpret_cast<const char*>(p), std::int32_t(cut - p), &error);
        // u_strFromUTF8 is strict: ill-formed UTF-8 gives U_INVALID_CHAR_FOUND, which becomes the
        // user's message.
        if (error == U_INVALID_CHAR_FOUND)
            throw ETextFileError(QString::fromUtf8(InvalidSequenceMessage));
        if (U_FAILURE(error))
            ThrowIcuError("UTF-8 decoding", error);
        writer.Append(buffer, length);
        p = cut;
        if (release)
            release->Passed(p);
    }
}
