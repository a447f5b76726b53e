// SPDX-License-Identifier: MIT
#pragma once

#include <unicode/ucnv.h>

#include <cstdint>
#include <memory>
#include <span>

class TInputRelease;
class TLineBreakWriter;

struct TConverterCloser
{
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using TConverter = std::unique_ptr<UConverter, TConverterCloser>;

// How a converter treats bytes that have no mapping or form no valid sequence.
enum class TInvalidBytes
{
    Fail,       // the conversion stops with an error
    Substitute, // each such byte sequence becomes U+FFFD and the conversion goes on
};

// Opens the ICU converter `name`. Throws std::runtime_error when ICU has no such converter.
TConverter OpenConverter(const char* name, TInvalidBytes invalid);

// Decodes all of bytes with converter (from its initial state) into writer; release, when given,
// is told of the bytes passed as the decoding goes on.
// Throws ETextFileError with the invalid-sequence message when the converter stops at invalid
// bytes, std::runtime_error for any other ICU failure.
void DecodeWithConverter(UConverter* converter, std::span<const std::uint8_t> bytes, TLineBreakWriter& writer,
                         TInputRelease* release = nullptr);

// Decodes all of bytes as strict UTF-8 into writer, with ICU's UTF-8 routines (faster than its
// converter); release as for DecodeWithConverter. Throws ETextFileError with the invalid-sequence message at the first ill-formed
// sequence (overlong forms, surrogates and values above 10FFFF included).
void DecodeUtf8(std::span<const std::uint8_t> bytes, TLineBreakWriter& writer, TInputRelease* release = nullptr);
