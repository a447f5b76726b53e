// SPDX-License-Identifier: MIT
// libFuzzer target over the character-code detection and every decoder. Beyond crashes and
// memory errors it stops on a wrong answer: a detection result outside the table, a text whose
// line breaks are not uniform, a lenient decoder that fails, or a table-driven decoder that does
// not give what ICU's converter gives.
#include "text/CheckCCode.h"
#include "text/IcuConverter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace CodePage;

[[noreturn]] void Fail(const char* what, std::int32_t codePage)
{
    std::fprintf(stderr, "wrong answer: %s (code page %d)\n", what, int(codePage));
    std::abort();
}

bool IsDetectionResult(std::int32_t r)
{
    for (const std::int32_t value :
         {NotText, ShiftJisOrEucJp, ShiftJis, Utf16Le, Utf16Be, Windows1252, EucJp, Iso2022Jp, Utf8Bom, Utf8})
        if (r == value)
            return true;
    return false;
}

// Every CR is followed by LF, every LF follows a CR, and a text that is not empty ends with CR LF.
void CheckLineBreaks(const QString& text, std::int32_t codePage)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == u'\r' && (i + 1 == n || text[i + 1] != u'\n'))
            Fail("CR without LF", codePage);
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            Fail("LF without CR", codePage);
    }
    if (n > 0 && !text.endsWith(QStringLiteral("\r\n")))
        Fail("no break at the end", codePage);
}

// ICU's converter with U+FFFD as substitute, and the line breaks made uniform the plain way.
std::u16string Reference(const char* converterName, std::int32_t codePage, const std::uint8_t* data, std::size_t size)
{
    const TConverter converter = OpenConverter(converterName, TInvalidBytes::Substitute);
    std::u16string decoded(size * 2 + 16, u'\0');
    UErrorCode error = U_ZERO_ERROR;
    const std::int32_t length = ucnv_toUChars(converter.get(), decoded.data(), std::int32_t(decoded.size()),
                                              reinterpret_cast<const char*>(data), std::int32_t(size), &error);
    if (U_FAILURE(error))
        Fail("ICU reference failed", codePage);
    decoded.resize(std::size_t(length));
    std::u16string text;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        char16_t c = decoded[i];
        if (codePage == ShiftJis) // Windows keeps the control codes that ICU's table exchanges
            c = c == 0x1C ? 0x1A : c == 0x7F ? 0x1C : c == 0x1A ? 0x7F : c;
        if (c == u'\r' || c == u'\n') {
            text += u"\r\n";
            if (c == u'\r' && i + 1 < decoded.size() && decoded[i + 1] == u'\n')
                ++i;
        } else {
            text += c;
        }
    }
    if (!text.empty() && text.back() != u'\n')
        text += u"\r\n";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);

    // The detection window in a heap block of its own size: a read past it is caught.
    const std::size_t window = std::min<std::size_t>(size, DetectionWindow);
    const auto copy = std::make_unique<std::uint8_t[]>(window);
    std::copy(data, data + window, copy.get());
    const std::int32_t detected = DetectCodePage(copy.get(), std::int32_t(window));
    if (!IsDetectionResult(detected))
        Fail("not a detection result", detected);
    const std::int32_t decoder = ChooseDecoder(bytes, detected);
    if (detected == ShiftJisOrEucJp && decoder != ShiftJis && decoder != EucJp && decoder != Utf8)
        Fail("result 2 not decided", decoder);

    try {
        const QString text = DecodeText(bytes);
        CheckLineBreaks(text, detected);
        if (detected == NotText && !text.isEmpty())
            Fail("text from non-text data", detected);
    } catch (const ETextFileError&) {
        if (decoder != Utf8 && decoder != Utf16Le && decoder != Utf16Be && decoder != Iso2022Jp)
            Fail("lenient decoder failed", decoder);
    }

    for (const std::int32_t codePage : {Utf16Le, Utf16Be, Utf8, Iso2022Jp}) {
        try {
            CheckLineBreaks(DecodeAs(bytes, codePage), codePage);
        } catch (const ETextFileError&) {
        }
    }

    const struct
    {
        std::int32_t CodePage;
        const char* Converter;
    } tables[] = {{ShiftJis, "windows-932"}, {EucJp, "EUC-JP"}, {Windows1252, "windows-1252"}};
    for (const auto& table : tables) {
        const QString text = DecodeAs(bytes, table.CodePage);
        CheckLineBreaks(text, table.CodePage);
        if (text.toStdU16String() != Reference(table.Converter, table.CodePage, data, size))
            Fail("differs from ICU", table.CodePage);
    }
    return 0;
}
