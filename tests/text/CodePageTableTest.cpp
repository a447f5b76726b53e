// SPDX-License-Identifier: MIT
// The table-driven decoders give exactly what ICU's converters give, byte stream by byte stream.
#include "text/CheckCCode.h"
#include "text/CodePageTable.h"
#include "text/IcuConverter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Decodes with the named ICU converter in substitute mode. The buffer holds two UTF-16 units per
// input byte plus 16 spare, and a buffer that is too small shows up as a failed error code in the
// EXPECT below.
std::u16string IcuDecode(const char* converterName, const Bytes& bytes)
{
    const TConverter converter = OpenConverter(converterName, TInvalidBytes::Substitute);
    std::u16string text(bytes.size() * 2 + 16, u'\0');
    UErrorCode error = U_ZERO_ERROR;
    const std::int32_t length = ucnv_toUChars(converter.get(), text.data(), std::int32_t(text.size()),
                                              reinterpret_cast<const char*>(bytes.data()), std::int32_t(bytes.size()), &error);
    EXPECT_TRUE(U_SUCCESS(error)) << u_errorName(error);
    // ucnv_toUChars returns the number of units it wrote, so the resize cuts off the unused zeros.
    text.resize(std::size_t(length));
    return text;
}

// Line breaks made uniform the plain way: split into lines, join each with CR LF.
std::u16string JoinLines(const std::u16string& text)
{
    // A lone CR or a lone LF is one break, and CR LF is one break. For example "a\rb\n" gives
    // "a\r\nb\r\n".
    std::u16string result;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        result += text.substr(start, i - start) + u"\r\n";
        // Only a CR followed by an LF is merged. "\n\r" stays two breaks, and a CR LF never yields
        // an empty line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A last line without a break still gets CR LF. Empty text stays empty, and text that ends in
    // a break gets nothing more.
    if (start < text.size())
        result += text.substr(start) + u"\r\n";
    return result;
}

struct TCodePageRow
{
    const char* Name;
    std::int32_t CodePage;
    const char* Converter;
};

void PrintTo(const TCodePageRow& row, std::ostream* out)
{
    *out << row.Name;
}

// Each code page under test is paired with the ICU converter whose output is its reference.
const TCodePageRow CodePages[] = {
    {"ShiftJis", CodePage::ShiftJis, "windows-932"},
    {"EucJp", CodePage::EucJp, "EUC-JP"},
    {"Windows1252", CodePage::Windows1252, "windows-1252"},
};

std::u16string Reference(const TCodePageRow& row, const Bytes& bytes)
{
    std::u16string text = IcuDecode(row.Converter, bytes);
    if (row.CodePage == CodePage::ShiftJis) {
        // ICU exchanges these three control codes as IBM's code pages do; Windows does not.
        for (char16_t& c : text)
            c = c == 0x1C ? 0x1A : c == 0x7F ? 0x1C : c == 0x1A ? 0x7F : c;
    }
    // DecodeAs is compared with this, so the ICU text is put into the same CR LF form.
    return JoinLines(text);
}

// Counts U+FFFD substitutes, C1 controls 80–9F and private-use units E000–F8FF in ICU's output.
// Each comparison adds 0 or 1.
std::size_t ReferenceMisfits(const TCodePageRow& row, const Bytes& bytes)
{
    std::size_t count = 0;
    for (const char16_t c : IcuDecode(row.Converter, bytes))
        count += c == 0xFFFD || (c >= 0x80 && c <= 0x9F) || (c >= 0xE000 && c <= 0xF8FF);
    return count;
}

// Byte streams that reach every table entry, and random ones with many high bytes.
std::vector<std::pair<std::string, Bytes>> Streams()
{
    std::vector<std::pair<std::string, Bytes>> streams;
    Bytes singles, pairs, triples;
    // The streams are 256 single bytes, 65536 pairs (131072 bytes) and 65536 triples after the
    // EUC-JP three-byte prefix 8F (196608 bytes).
    for (int b = 0; b < 256; ++b)
        singles.push_back(std::uint8_t(b));
    for (int lead = 0; lead < 256; ++lead) {
        for (int trail = 0; trail < 256; ++trail) {
            pairs.insert(pairs.end(), {std::uint8_t(lead), std::uint8_t(trail)});
            triples.insert(triples.end(), {0x8F, std::uint8_t(lead), std::uint8_t(trail)});
        }
    }
    streams.emplace_back("every byte", singles);
    streams.emplace_back("every pair", pairs);
    streams.emplace_back("8F before every pair", triples);
    // A fixed seed makes the random streams the same on every run. Each is 0–39 bytes long, and
    // about one byte in three is below 0x80.
    std::mt19937 random(20240601);
    for (int i = 0; i < 300; ++i) {
        Bytes bytes(random() % 40);
        for (auto& b : bytes)
            b = std::uint8_t(random() % 3 == 0 ? random() % 0x80 : 0x80 + random() % 0x80);
        streams.emplace_back("random " + std::to_string(i), bytes);
    }
    // A lead byte as the last byte leaves a character cut short, and the decoder must still match
    // ICU.
    for (const std::uint8_t last : {0x81, 0x8E, 0x8F, 0xA4, 0xE0, 0xFC})
        streams.emplace_back("lead at the end", Bytes{0x61, last});
    streams.emplace_back("8F and one byte at the end", Bytes{0x61, 0x8F, 0xB0});
    return streams;
}

class CodePageTableTest : public testing::TestWithParam<TCodePageRow>
{
};

TEST_P(CodePageTableTest, DecodesAsIcu)
{
    for (const auto& [name, bytes] : Streams()) {
        SCOPED_TRACE(name);
        // ASSERT stops at the first stream that differs, and SCOPED_TRACE names it.
        const QString text = DecodeAs(bytes, GetParam().CodePage);
        ASSERT_EQ(text.toStdU16String(), Reference(GetParam(), bytes));
    }
}

TEST_P(CodePageTableTest, CountsMisfitsAsIcuDecodes)
{
    const TCodePageTable& table = TCodePageTable::Get(GetParam().CodePage);
    for (const auto& [name, bytes] : Streams()) {
        SCOPED_TRACE(name);
        const std::size_t expected = ReferenceMisfits(GetParam(), bytes);
        // size_t(-1) as the limit means counting never stops early.
        ASSERT_EQ(table.CountMisfits(bytes, std::size_t(-1)), expected);
        if (expected > 1) {
            // With a limit, counting may stop once it passes the limit. For example, with 7
            // expected and a limit of 3, any count from 4 to 7 is accepted.
            const std::size_t stopped = table.CountMisfits(bytes, expected / 2);
            EXPECT_GT(stopped, expected / 2);
            EXPECT_LE(stopped, expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CodePages, CodePageTableTest, testing::ValuesIn(CodePages),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
