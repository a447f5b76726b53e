// SPDX-License-Identifier: MIT
// One line of UTF-8 (as the editor and files hold text) decoded to the UTF-16 the engines search.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Decodes N bytes at P into Out, which grows as needed, and returns the number of UTF-16 units.
// An invalid byte becomes U+FFFD.
std::size_t DecodeUtf8(const unsigned char* p, std::size_t n, std::vector<char16_t>& out);

// The UTF-8 of UTF-16 Units; a surrogate without its partner is written as it stands.
std::string EncodeUtf8(std::u16string_view units);

// The number of UTF-16 units that DecodeUtf8 makes of the N bytes at P.
std::size_t Utf16Length(const unsigned char* p, std::size_t n);

// The byte offset among the N bytes at P where DecodeUtf8's UTF-16 offset Units begins, counting
// on from byte offset Byte, whose UTF-16 offset is Unit (the end when Units is past it; inside
// a surrogate pair, the character's end).
std::size_t Utf8OffsetOfUnits(const unsigned char* p, std::size_t n, std::size_t byte, std::size_t unit, std::size_t units);

// The next occurrence of Needle in Haystack at or after From, or npos.
std::size_t FindBytes(std::string_view haystack, std::string_view needle, std::size_t from = 0);
