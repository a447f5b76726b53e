// SPDX-License-Identifier: MIT
// Character-code detection of text files whose encoding is not declared, and their loading into
// text with CR LF line breaks. Nothing here keeps state between calls.
#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <stdexcept>

// Results of DetectCodePage: Windows code-page numbers, and three markers of our own (0, 2, 65002).
namespace CodePage {
inline constexpr std::int32_t NotText = 0;          // non-text data, or an empty buffer
inline constexpr std::int32_t ShiftJisOrEucJp = 2;  // Japanese double-byte text, not told apart
inline constexpr std::int32_t ShiftJis = 932;
inline constexpr std::int32_t Utf16Le = 1200;       // with byte-order mark
inline constexpr std::int32_t Utf16Be = 1201;       // with byte-order mark
inline constexpr std::int32_t Windows1252 = 1252;   // none of the others
inline constexpr std::int32_t EucJp = 20932;
inline constexpr std::int32_t Iso2022Jp = 50220;
inline constexpr std::int32_t Utf8Bom = 65001;      // UTF-8 with byte-order mark
inline constexpr std::int32_t Utf8 = 65002;         // UTF-8 without byte-order mark
} // namespace CodePage

// LoadTextFile judges the character code from this many bytes at the start of a file.
inline constexpr std::int32_t DetectionWindow = 512;

// The one failure of this layer: a file that cannot be opened or read (the message names the path
// and carries the system's message), or bytes that a strict decoder rejects. The message is meant
// for the user as it is.
class ETextFileError : public std::runtime_error
{
public:
    explicit ETextFileError(const QString& message);
    QString Message() const;
};

// The message of a strict decoder that meets an invalid byte sequence.
inline constexpr char InvalidSequenceMessage[] =
    "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません";

// Judges the character code of buffer[0 .. length - 1] and returns one of the CodePage values.
// Reads no other byte, allocates nothing; a length of 0 or less gives CodePage::NotText.
std::int32_t DetectCodePage(const std::uint8_t* buffer, std::int32_t length);

// The decoder for bytes that DetectCodePage judged as `detected` (over their first window):
// one of Utf16Le, Utf16Be, Windows1252, ShiftJis, EucJp, Iso2022Jp or Utf8, or NotText.
// Beyond the plain table, result 2 becomes Shift_JIS or EUC-JP, whichever needs fewer substitute
// characters for all of bytes, and a result that names a legacy code page (1252, 2, 932, 20932)
// becomes UTF-8 when bytes are valid UTF-8 holding at least one byte of 80 or more.
std::int32_t ChooseDecoder(std::span<const std::uint8_t> bytes, std::int32_t detected);

// Decodes all of bytes with the decoder `codePage` (a CodePage value; Utf8Bom and Utf8 are the
// same decoder, ShiftJisOrEucJp and NotText are not decoders) and makes the line breaks uniform:
// CR LF, a lone CR and a lone LF each become CR LF, and a last line without a break gets one.
// A byte-order mark of the decoder at the start is skipped. The UTF-8 and UTF-16 decoders are
// strict; the code-page decoders put U+FFFD for bytes without a mapping and go on.
// Throws ETextFileError (InvalidSequenceMessage) for an invalid UTF-8 or UTF-16 sequence, or when a
// non-empty run of bytes yields no character; throws std::invalid_argument for a codePage that is
// not a decoder.
QString DecodeAs(std::span<const std::uint8_t> bytes, std::int32_t codePage);

// Detects over the first DetectionWindow bytes, chooses the decoder and decodes all of bytes:
// the text of a file. The empty string for non-text data. Throws ETextFileError as DecodeAs.
QString DecodeText(std::span<const std::uint8_t> bytes);

// Reads the whole file at path into memory with one read and returns DecodeText of its bytes.
// The memory of the bytes already decoded is given back during the decoding, so that the peak
// stays near the larger of file and text rather than their sum.
// Throws ETextFileError when the file cannot be opened or read, or as DecodeAs.
QString LoadTextFile(const QString& path);
