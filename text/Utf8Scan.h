// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

// True when all of bytes are well-formed UTF-8 (as ICU judges it: no overlong forms, surrogates or
// values above 10FFFF) and at least one byte is 80 or more. Reads each byte once and stops at the
// first invalid sequence.
bool IsUtf8WithNonAscii(std::span<const std::uint8_t> bytes);
// True when all of bytes are well-formed UTF-8 as above, plain ASCII and no bytes included.
bool IsWellFormedUtf8(std::span<const std::uint8_t> bytes);
