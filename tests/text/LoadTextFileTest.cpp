// SPDX-License-Identifier: MIT
#include "text/CheckCCode.h"

#include "text/Bytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each row holds the bytes written to the file and the text LoadTextFile must give.
struct TLoadRow
{
    std::string Name;
    Bytes File;
    std::optional<std::u16string> Expected; // none: the load fails with the invalid-sequence message
};

void PrintTo(const TLoadRow& row, std::ostream* out)
{
    *out << row.Name;
}

std::u16string Times(std::u16string_view text, std::size_t count)
{
    std::u16string result;
    for (std::size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

std::vector<TLoadRow> LoadRows()
{
    // In the rows, nullopt means the load must throw ETextFileError with the invalid-sequence
    // message.
    const std::nullopt_t fails = std::nullopt;
    // In the split rows, the 16383 letters make the CR the 16384th unit of the text. In the mend
    // rows, 600 ASCII bytes push the non-ASCII bytes past the detection window. Result 2 rows are
    // decided by the whole file, and bytes that fit both encodings come out as EUC-JP.
    return {
        {"empty file", {}, u""},
        {"non-text data is empty", Hex("41 00 42 00 43 00"), u""},

        {"UTF-16LE with mark", Hex("FF FE 41 00 0A 00 42 00"), u"A\r\nB\r\n"},
        {"UTF-16BE with mark", Hex("FE FF 00 41 30 42"), u"Aあ\r\n"},
        {"UTF-16LE surrogate pair", Hex("FF FE 3D D8 00 DE"), u"\U0001F600\r\n"},
        {"UTF-16LE odd last byte is dropped", Hex("FF FE 41 00 42"), u"A\r\n"},
        {"UTF-16BE mark is skipped only at the start", Hex("FE FF 00 41 FE FF"), u"A\uFEFF\r\n"},
        {"UTF-16LE one byte after the mark fails", Hex("FF FE 41"), fails},
        {"UTF-16LE unpaired surrogate fails", Hex("FF FE 3D D8 41 00"), fails},

        {"UTF-8 with mark", Hex("EF BB BF 41"), u"A\r\n"},
        {"UTF-8 mark alone", Hex("EF BB BF"), u""},
        {"UTF-8 without mark", Hex("E3 81 82 61 62 63"), u"あabc\r\n"},
        {"UTF-8 four-byte letter", Hex("E3 81 82 F0 9F 98 80 61"), u"あ\U0001F600a\r\n"},
        {"UTF-8 invalid byte fails", Hex("E3 81 82 61 62 63 FF"), fails},
        {"UTF-8 with mark and an overlong form fails", Hex("EF BB BF 41 C0 80"), fails},
        {"UTF-8 encoded surrogate fails", Hex("ED A0 80 61 61 61"), fails},
        {"UTF-8 truncated at the end fails", Hex("E3 81 82 61 62 E3 81"), fails},

        {"Shift_JIS", Hex("82 A0 82 A2"), u"あい\r\n"},
        {"Shift_JIS Windows extensions", Hex("87 40 FA 40 5C 7E"), u"①ⅰ\\~\r\n"},
        {"Shift_JIS half-width katakana", Hex("82 A0 B1 DF"), u"あｱﾟ\r\n"},
        {"Shift_JIS control codes map to themselves", Hex("82 A0 1A 1C 7F"), u"あ\x1A\x1C\x7F\r\n"},
        {"Shift_JIS substitute for an unmapped pair", Hex("82 A0 85 40 82 A2"), u"あ\uFFFDい\r\n"},
        {"Shift_JIS substitute for a lead before a break", Hex("82 A0 81 0A 41"), u"あ\uFFFD\r\nA\r\n"},
        {"Shift_JIS substitute for a lead at the end", Hex("82 A0 82"), u"あ\uFFFD\r\n"},
        {"Shift_JIS substitute for single bytes", Hex("82 A0 80 A0 FD"), u"あ\uFFFD\uFFFD\uFFFD\r\n"},

        {"EUC-JP", Hex("A4 A2 BB FA 61 62 63"), u"あ字abc\r\n"},
        {"EUC-JP half-width katakana and JIS X 0212", Hex("A4 A2 BB FA 8E B1 8F B0 A1"), u"あ字ｱ丂\r\n"},
        {"EUC-JP substitute for an unmapped pair", Hex("F5 A1 61 62 63"), u"\uFFFDabc\r\n"},
        {"EUC-JP substitute for a truncated character", Hex("A4 A2 BB FA 8F B0"), u"あ字\uFFFD\r\n"},

        {"ISO-2022-JP", Hex("1B 24 42 24 22 1B 28 42 61"), u"あa\r\n"},
        {"ISO-2022-JP half-width katakana", Hex("1B 24 42 24 22 1B 28 49 31 1B 28 42"), u"あｱ\r\n"},
        {"ISO-2022-JP substitute", Hex("1B 24 42 29 21 1B 28 42 61"), u"\uFFFDa\r\n"},
        {"ISO-2022-JP escape alone yields no character", Hex("1B 24 42"), fails},

        {"Windows-1252", Hex("63 61 66 E9"), u"café\r\n"},
        {"Windows-1252 euro sign", Hex("80 41 42"), u"€AB\r\n"},

        {"breaks: lone LF", Hex("0A"), u"\r\n"},
        {"breaks: single letter", Hex("61"), u"a\r\n"},
        {"breaks: mixed", Hex("61 0D 62 0A 63 0D 0A 64"), u"a\r\nb\r\nc\r\nd\r\n"},
        {"breaks: LF CR is two breaks", Hex("61 0A 0D 62"), u"a\r\n\r\nb\r\n"},
        {"breaks: CR CR LF is two breaks", Hex("61 0D 0D 0A"), u"a\r\n\r\n"},
        {"breaks: break at the end starts no line", Hex("61 0D 0A"), u"a\r\n"},
        {"breaks: lone CR at the end", Hex("61 0D"), u"a\r\n"},
        {"breaks: empty lines", Hex("0A 0A 0A"), u"\r\n\r\n\r\n"},
        {"breaks: UTF-16 forms", Hex("FF FE 61 00 0D 00 62 00 0A 00 0A 00 0D 00"), u"a\r\nb\r\n\r\n\r\n"},
        {"breaks: UTF-8 forms", Hex("E3 81 82 0D E3 81 84 0A 0A 0D 0A"), u"あ\r\nい\r\n\r\n\r\n"},
        {"breaks: Shift_JIS forms", Hex("82 A0 0D 82 A2 0A 0D 0A"), u"あ\r\nい\r\n\r\n"},
        {"breaks: ISO-2022-JP forms", Hex("1B 24 42 24 22 1B 28 42 0D 0A 0D 61 0A"), u"あ\r\n\r\na\r\n"},
        {"breaks: UTF-16 CR LF split between decoded pieces",
         Concat(Concat(Hex("FF FE"), Repeat(std::string_view("a\0", 2), 16383)), Hex("0D 00 0A 00 62 00")),
         Times(u"a", 16383) + u"\r\nb\r\n"},
        {"breaks: UTF-8 CR LF split between decoded pieces",
         Concat(Concat(Hex("EF BB BF"), Repeat("a", 16383)), Hex("0D 0A 62")), Times(u"a", 16383) + u"\r\nb\r\n"},

        // Files the detector misjudges, decoded as UTF-8 because they are valid UTF-8.
        {"mend: UTF-8 starting with a two-byte letter", Hex("C3 A9 61 62 63"), u"éabc\r\n"},
        {"mend: UTF-8 letter after byte 512", Concat(Repeat("a", 600), Hex("C3 A9")), Times(u"a", 600) + u"é\r\n"},
        {"mend: UTF-8 Japanese after byte 512", Concat(Repeat("a", 600), Hex("E3 81 82")),
         Times(u"a", 600) + u"あ\r\n"},
        {"mend: Shift_JIS after byte 512 stays Windows-1252", Concat(Repeat("a", 600), Hex("82 A0")),
         Times(u"a", 600) + u"\u201A\u00A0\r\n"},

        // Result 2, decided by the whole file.
        {"result 2: EUC-JP hiragana", Hex("A4 A2 A4 A4 A4 A6 A4 A8 A4 AA A1 A2 A4 AB A1 A3 0A"),
         u"あいうえお、か。\r\n"},
        {"result 2: EUC-JP kanji", Hex("B4 C1 BB FA A4 C7 BD F1 A4 AF 0A"), u"漢字で書く\r\n"},
        {"result 2: Shift_JIS after half-width katakana", Concat(Repeat("\xB1", 520), Hex("82 A0 82 A2 0A")),
         Times(u"ｱ", 520) + u"あい\r\n"},
        {"result 2: bytes that fit both are EUC-JP", Hex("E0 A1 B1 B2"), u"燹渦\r\n"},
    };
}

class LoadTextFileTest : public testing::TestWithParam<TLoadRow>
{
protected:
    // ASSERT cannot be used in a function that returns a value, so the checks here are EXPECT.
    // QFile closes the file when it goes out of scope, before LoadTextFile reads it.
    QString WriteFile(const Bytes& bytes)
    {
        // Each test instance gets a new fixture and so its own QTemporaryDir, so the fixed name
        // never clashes.
        const QString path = FDir.filePath(QStringLiteral("memo.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())), qint64(bytes.size()));
        return path;
    }

    QTemporaryDir FDir;
};

TEST_P(LoadTextFileTest, GivesTheText)
{
    const TLoadRow& row = GetParam();
    const QString path = WriteFile(row.File);
    if (row.Expected) {
        EXPECT_EQ(LoadTextFile(path), QString::fromStdU16String(*row.Expected));
    } else {
        try {
            const QString text = LoadTextFile(path);
            // Reaching this line means the load did not throw.
            ADD_FAILURE() << "loaded: " << text.toStdString();
        } catch (const ETextFileError& e) {
            // InvalidSequenceMessage is read as UTF-8 to compare with the QString message.
            EXPECT_EQ(e.Message(), QString::fromUtf8(InvalidSequenceMessage));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LoadTextFileTest, testing::ValuesIn(LoadRows()),
                         [](const auto& info) { return TestName(info.param.Name); });

// Files large enough that the memory of the bytes already decoded is given back while the
// decoding goes on: the text must be the same as from the bytes kept whole.
TEST(LoadTextFileLarge, GivesTheSameTextAsTheBytesInMemory)
{
    const struct
    {
        const char* Name;
        Bytes Start;
        Bytes Pattern; // odd lengths, so characters straddle every block boundary
    } rows[] = {
        {"Shift_JIS", {}, Hex("82 A0 82 A2 0D 0A 61 62 0A B1 8A BF 0D 63")},
        {"UTF-8", {}, Hex("E3 81 82 0D 0A 61 0A F0 9F 98 80 0D C3 A9")},
        {"UTF-16LE", Hex("FF FE"), Hex("42 30 0D 00 0A 00 61 00 0A 00 3D D8 00 DE 0D 00 FF")},
    };
    QTemporaryDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Bytes bytes = row.Start;
        // 16 << 20 is 16777216 bytes: the pattern is appended until at least that many.
        while (bytes.size() < (std::size_t(16) << 20))
            bytes.insert(bytes.end(), row.Pattern.begin(), row.Pattern.end());
        // For UTF-16LE, a trailing 00 completes an odd last byte into a whole unit, so the file
        // ends on a unit boundary.
        if (!row.Start.empty() && bytes.size() % 2 != 0)
            bytes.push_back(0);
        const QString path = dir.filePath(QStringLiteral("large.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())), qint64(bytes.size()));
        file.close();
        // DecodeText on the whole byte vector is the reference.
        const QString expected = DecodeText(bytes);
        // More than a million units shows that the text really is large.
        ASSERT_GT(expected.size(), 1000000);
        // EXPECT_TRUE on == prints no megabytes of text when it fails.
        EXPECT_TRUE(LoadTextFile(path) == expected);
    }
}

TEST(LoadTextFileErrors, NameThePathAndTheSystemMessage)
{
    QTemporaryDir dir;
    const struct
    {
        const char* Name;
        QString Path;
        const char* SystemMessage;
    } rows[] = {
        {"missing file", dir.filePath(QStringLiteral("missing.txt")), "No such file or directory"},
        {"folder", dir.path(), "directory"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        try {
            LoadTextFile(row.Path);
            // Reaching this line means LoadTextFile did not throw.
            ADD_FAILURE() << "no error";
        } catch (const ETextFileError& e) {
            EXPECT_TRUE(e.Message().contains(row.Path)) << e.what();
            EXPECT_TRUE(e.Message().contains(QLatin1String(row.SystemMessage), Qt::CaseInsensitive)) << e.what();
        }
    }
}

} // namespace
