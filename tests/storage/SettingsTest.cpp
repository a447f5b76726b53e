// SPDX-License-Identifier: MIT
// The settings store: value encodings, skipped writes, the keys of TMySettings, the settings folder.
#include "StorageFixture.h"

#include "storage/MMySettings.h"

#include <functional>

namespace {

// Helpers that read and write the settings table directly through SQL, bypassing TSettings. This
// lets each test see the exact text stored and plant text that TSettings itself would not write.
class SettingsTest : public StorageFixture
{
protected:
    // Stores Text under Key the way another tool or an older version might have.
    void StoreRaw(const QString& key, const QString& text)
    {
        // The loops below store under one key again and again, relying on each write replacing the
        // earlier row for that key.
        TSqlStatement insert(Settings, "INSERT OR REPLACE INTO settings (key, value) VALUES (:Key, :Value);");
        insert.Bind(":Key", key);
        insert.Bind(":Value", text);
        insert.Execute();
    }

    std::optional<QString> Stored(const QString& key)
    {
        // The key is pasted into the query text, so only the tests' own literal keys are passed. A
        // missing row reads as nullopt, as the empty-string test expects.
        return Scalar(Settings, QStringLiteral("SELECT value FROM settings WHERE key = '%1';").arg(key));
    }

    // Timestamp of a key's row, used to tell whether a write touched the row at all.
    std::optional<QString> UpdatedAt(const QString& key)
    {
        return Scalar(Settings, QStringLiteral("SELECT updated_at FROM settings WHERE key = '%1';").arg(key));
    }
};

struct BooleanRow
{
    const char* Name;
    // nullopt removes the row, so an absent key is tested.
    std::optional<QString> Stored; // nullopt: no row
    std::optional<bool> Expected;  // nullopt: the default, whichever it is
};

// Booleans accept -1 and 0 as written, and also any number, optionally signed, surrounded by
// blanks, with a fraction or an exponent: nonzero reads true and zero reads false. "true" and
// "false" are accepted in any letter case. Anything else falls back to the default.
TEST_F(SettingsTest, ReadBooleanConvertsStoredText)
{
    const BooleanRow rows[] = {
        {"nominal: written true", QStringLiteral("-1"), true},
        {"nominal: written false", QStringLiteral("0"), false},
        {"number one", QStringLiteral("1"), true},
        {"decimal number", QStringLiteral("2.5"), true},
        {"decimal zero", QStringLiteral("0.0"), false},
        {"regression: plus sign", QStringLiteral("+1"), true},
        {"regression: leading blank", QStringLiteral(" 1"), true},
        {"regression: leading blank before zero", QStringLiteral(" 0"), false},
        {"blanks around", QStringLiteral(" -1 "), true},
        {"exponent", QStringLiteral("1e3"), true},
        {"zero with exponent", QStringLiteral("0E+2"), false},
        {"word in capitals", QStringLiteral("TRUE"), true},
        {"word in mixed case", QStringLiteral("False"), false},
        {"word in lower case", QStringLiteral("false"), false},
        {"robustness: other word", QStringLiteral("yes"), std::nullopt},
        {"robustness: empty text", QStringLiteral(""), std::nullopt},
        {"robustness: two decimal points", QStringLiteral("1.2.3"), std::nullopt},
        {"robustness: sign alone", QStringLiteral("-"), std::nullopt},
        {"robustness: point alone", QStringLiteral("."), std::nullopt},
        {"robustness: number with unit", QStringLiteral("1px"), std::nullopt},
        {"robustness: exponent without digits", QStringLiteral("1e"), std::nullopt},
        {"robustness: blank alone", QStringLiteral(" "), std::nullopt},
        {"absent key", std::nullopt, std::nullopt},
    };
    for (const BooleanRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // An absent key is made by deleting the row rather than storing text.
        if (row.Stored)
            StoreRaw(QStringLiteral("Flag"), *row.Stored);
        else
            Settings.ExecSQL(QStringLiteral("DELETE FROM settings WHERE key = 'Flag';"));
        // Reading with both defaults separates a parsed value from the fallback. A row expecting
        // the default must read false here and true on the next line.
        EXPECT_EQ(TSettings::ReadBoolean(QStringLiteral("Flag"), false), row.Expected.value_or(false));
        EXPECT_EQ(TSettings::ReadBoolean(QStringLiteral("Flag"), true), row.Expected.value_or(true));
    }
}

struct IntegerRow
{
    const char* Name;
    QString Stored;
    std::optional<int> Expected; // nullopt: the default
};

// Integers accept only an optional minus sign followed by decimal digits within the int range,
// leading zeros included. Plus signs, blanks, hexadecimal, fractions, units and overflow all give
// the default.
TEST_F(SettingsTest, ReadIntegerConvertsPlainDecimalOnly)
{
    const IntegerRow rows[] = {
        {"nominal", QStringLiteral("12"), 12},
        {"negative", QStringLiteral("-5"), -5},
        {"zero", QStringLiteral("0"), 0},
        {"leading zeros", QStringLiteral("007"), 7},
        {"largest int", QStringLiteral("2147483647"), 2147483647},
        {"smallest int", QStringLiteral("-2147483648"), -2147483647 - 1},
        {"robustness: one above the largest", QStringLiteral("2147483648"), std::nullopt},
        {"robustness: one below the smallest", QStringLiteral("-2147483649"), std::nullopt},
        {"robustness: far too long", QStringLiteral("99999999999999999999999"), std::nullopt},
        {"robustness: unit after the number", QStringLiteral("12px"), std::nullopt},
        {"robustness: empty text", QStringLiteral(""), std::nullopt},
        {"robustness: sign alone", QStringLiteral("-"), std::nullopt},
        {"plus sign not accepted", QStringLiteral("+12"), std::nullopt},
        {"blanks not accepted", QStringLiteral(" 12"), std::nullopt},
        {"hexadecimal not accepted", QStringLiteral("0x10"), std::nullopt},
        {"decimal fraction not accepted", QStringLiteral("1.5"), std::nullopt},
    };
    for (const IntegerRow& row : rows) {
        SCOPED_TRACE(row.Name);
        StoreRaw(QStringLiteral("Number"), row.Stored);
        // The default of 42 is none of the expected values, so a fallback cannot pass as a parsed
        // number.
        EXPECT_EQ(TSettings::ReadInteger(QStringLiteral("Number"), 42), row.Expected.value_or(42));
    }
    // A key with no row gives the caller's default, here -3.
    EXPECT_EQ(TSettings::ReadInteger(QStringLiteral("Absent"), -3), -3);
}

TEST_F(SettingsTest, WriteBooleanStoresMinusOneAndZero)
{
    // A true boolean is stored as the text "-1" and false as "0". Both read back through the typed
    // getter.
    TMySettings::SetAutoIndent(true);
    EXPECT_EQ(Stored(QStringLiteral("AutoIndent")), QStringLiteral("-1"));
    EXPECT_TRUE(TMySettings::AutoIndent());
    TMySettings::SetAutoIndent(false);
    EXPECT_EQ(Stored(QStringLiteral("AutoIndent")), QStringLiteral("0"));
    EXPECT_FALSE(TMySettings::AutoIndent());
}

struct ColourRow
{
    const char* Name;
    TColorRef Colour;
    const char* StoredText;
};

// Colours are stored as the signed 32-bit reading of their bits. For example, 0x80000005 is
// 2147483653, and 2147483653 − 4294967296 = -2147483643. All bits set gives -1. Reading either
// back restores the same unsigned bits.
TEST_F(SettingsTest, ColoursAreStoredAsSignedDecimalAndReadBackAsTheSameBits)
{
    const ColourRow rows[] = {
        {"white", 0x00FFFFFF, "16777215"},
        {"black", 0x00000000, "0"},
        {"system colour with the top bit set", 0x80000005, "-2147483643"},
        {"all bits set", 0xFFFFFFFF, "-1"},
    };
    for (const ColourRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TMySettings::SetBackgroundColor(row.Colour);
        EXPECT_EQ(Stored(QStringLiteral("BackgroundColor")), QString::fromLatin1(row.StoredText));
        EXPECT_EQ(TMySettings::BackgroundColor(), row.Colour);
    }
}

// The timestamp is backdated after the first write. Rewriting the same text must leave it as it
// was, while a change in letter case alone counts as a new value and updates the same single row.
TEST_F(SettingsTest, WriteOfTheStoredValueIssuesNoStatement)
{
    TSettings::WriteString(QStringLiteral("StyleName"), QStringLiteral("Dark"));
    Settings.ExecSQL(QStringLiteral("UPDATE settings SET updated_at = '2000-01-01 00:00:00';"));

    TSettings::WriteString(QStringLiteral("StyleName"), QStringLiteral("Dark"));
    EXPECT_EQ(UpdatedAt(QStringLiteral("StyleName")), QStringLiteral("2000-01-01 00:00:00"));

    TSettings::WriteString(QStringLiteral("StyleName"), QStringLiteral("dark"));
    EXPECT_EQ(Stored(QStringLiteral("StyleName")), QStringLiteral("dark"));
    EXPECT_NE(UpdatedAt(QStringLiteral("StyleName")), QStringLiteral("2000-01-01 00:00:00"));
    EXPECT_EQ(Scalar(Settings, "SELECT COUNT(*) FROM settings;"), QStringLiteral("1"));
}

TEST_F(SettingsTest, EmptyStringStoresNothingForAnAbsentKeyAndEmptyTextOtherwise)
{
    // An empty string written for a key that has no row creates no row.
    TSettings::WriteString(QStringLiteral("MemoFolder"), QString());
    EXPECT_EQ(Stored(QStringLiteral("MemoFolder")), std::nullopt);

    // Once the key has a value, writing an empty string stores empty text rather than deleting the
    // row or storing NULL, and it reads back as empty.
    TSettings::WriteString(QStringLiteral("MemoFolder"), QStringLiteral("/memos"));
    TSettings::WriteString(QStringLiteral("MemoFolder"), QStringLiteral(""));
    EXPECT_EQ(Scalar(Settings, "SELECT typeof(value) || ':' || value FROM settings WHERE key = 'MemoFolder';"),
              QStringLiteral("text:"));
    EXPECT_EQ(TMySettings::MemoFolder(), QString());
}

TEST_F(SettingsTest, TrailingBlanksRoundTrip)
{
    // Trailing blanks are neither trimmed on write nor on read.
    TMySettings::SetFontName(QStringLiteral("BIZ UDゴシック  "));
    EXPECT_EQ(TMySettings::FontName(), QStringLiteral("BIZ UDゴシック  "));
}

TEST_F(SettingsTest, KeysDifferingInLetterCaseAreDifferentKeys)
{
    // Keys are matched with their exact letter case. "fontsize" is a row of its own, so FontSize
    // still reads its default of 12, and each key keeps its own value.
    TSettings::WriteInteger(QStringLiteral("fontsize"), 5);
    EXPECT_EQ(TMySettings::FontSize(), 12);
    TMySettings::SetFontSize(9);
    EXPECT_EQ(TSettings::ReadInteger(QStringLiteral("fontsize"), 0), 5);
    EXPECT_EQ(TMySettings::FontSize(), 9);
    EXPECT_EQ(Scalar(Settings, "SELECT COUNT(*) FROM settings;"), QStringLiteral("2"));
}

// 255 stored by hand reads back as only the four style bits. Writing masks too: bold with
// underline stores 5, and the high nibble plus italic stores 2.
TEST_F(SettingsTest, FontStyleKeepsTheFourStyleBits)
{
    StoreRaw(QStringLiteral("FontStyle"), QStringLiteral("255"));
    EXPECT_EQ(TMySettings::FontStyle(), fsBold | fsItalic | fsUnderline | fsStrikeOut);

    TMySettings::SetFontStyle(fsBold | fsUnderline);
    EXPECT_EQ(Stored(QStringLiteral("FontStyle")), QStringLiteral("5"));
    EXPECT_EQ(TMySettings::FontStyle(), fsBold | fsUnderline);

    TMySettings::SetFontStyle(0xF0 | fsItalic);
    EXPECT_EQ(Stored(QStringLiteral("FontStyle")), QStringLiteral("2"));
}

// With the settings table dropped, reads raise EDatabaseError instead of quietly returning the
// default. They do the same with the settings connection cleared.
TEST_F(SettingsTest, DatabaseErrorsOfAReadAreNotAbsorbed)
{
    Settings.ExecSQL(QStringLiteral("DROP TABLE settings;"));
    EXPECT_THROW(TSettings::ReadInteger(QStringLiteral("FontSize"), 12), EDatabaseError);
    EXPECT_THROW(TSettings::ReadBoolean(QStringLiteral("AutoIndent"), false), EDatabaseError);
    SettingsConnection = nullptr;
    EXPECT_THROW(TSettings::ReadString(QStringLiteral("FontName"), QString()), EDatabaseError);
}

// One row per preference key: its exact spelling, its default as text, and a write of a value
// that differs from the default.
struct KeyRow
{
    // May be empty for a key with no typed getter, such as DataVersion. For those keys only the
    // stored text is checked.
    const char* Key;
    std::function<QString()> Read;
    QString Default;
    std::function<void()> Write;
    const char* WrittenText;
};

// Renders each value as text so defaults of every type can be compared as strings. Colours become
// "0x" plus eight lowercase hex digits, for example "0x00ffffff" for white.
QString Text(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString Text(int value) { return QString::number(value); }
QString Text(TColorRef value) { return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0')); }
QString Text(const QString& value) { return value; }
// Wraps a static getter into a function returning its value as text. The Text overload is chosen
// by the getter's return type.
template <typename T> std::function<QString()> Reader(T (*read)()) { return [read] { return Text(read()); }; }

TEST_F(SettingsTest, EveryKeyHasItsSpellingAndDefault)
{
    using S = TMySettings;
    const KeyRow rows[] = {
        {"AutoIndent", Reader(&S::AutoIndent), "false", [] { S::SetAutoIndent(true); }, "-1"},
        {"BackgroundColor", Reader(&S::BackgroundColor), "0x00ffffff", [] { S::SetBackgroundColor(1); }, "1"},
        {"BlockQuoteColor", Reader(&S::BlockQuoteColor), "0x00696969", [] { S::SetBlockQuoteColor(1); }, "1"},
        {"CodeColor", Reader(&S::CodeColor), "0x002222b2", [] { S::SetCodeColor(1); }, "1"},
        {"DataVersion", nullptr, "", [] { S::SetDataVersion(1); }, "1"},
        {"DeleteColor", Reader(&S::DeleteColor), "0x00696969", [] { S::SetDeleteColor(1); }, "1"},
        {"EmphasisColor", Reader(&S::EmphasisColor), "0x009314ff", [] { S::SetEmphasisColor(1); }, "1"},
        {"ExtractExtention", Reader(&S::ExtractExtention), "false", [] { S::SetExtractExtention(true); }, "-1"},
        {"FontName", Reader(&S::FontName), QStringLiteral("BIZ UDゴシック"),
         [] { S::SetFontName(QStringLiteral("Noto Sans Mono")); }, "Noto Sans Mono"},
        {"FontSize", Reader(&S::FontSize), "12", [] { S::SetFontSize(10); }, "10"},
        {"FontStyle", [] { return Text(int(S::FontStyle())); }, "0", [] { S::SetFontStyle(fsItalic); }, "2"},
        {"FormMainHeight", Reader(&S::FormMainHeight), "600", [] { S::SetFormMainHeight(700); }, "700"},
        {"FormMainLeft", Reader(&S::FormMainLeft), "0", [] { S::SetFormMainLeft(-8); }, "-8"},
        {"FormMainTop", Reader(&S::FormMainTop), "0", [] { S::SetFormMainTop(30); }, "30"},
        {"FormMainWidth", Reader(&S::FormMainWidth), "800", [] { S::SetFormMainWidth(1024); }, "1024"},
        {"HeadingColor", Reader(&S::HeadingColor), "0x00cd0000", [] { S::SetHeadingColor(1); }, "1"},
        {"LastEditId", Reader(&S::LastEditId), "-1", [] { S::SetLastEditId(3); }, "3"},
        {"LineNumberBackgroundColor", Reader(&S::LineNumberBackgroundColor), "0x00f0f0f0",
         [] { S::SetLineNumberBackgroundColor(1); }, "1"},
        {"LineNumberColor", Reader(&S::LineNumberColor), "0x00333333", [] { S::SetLineNumberColor(1); }, "1"},
        {"ListColor", Reader(&S::ListColor), "0x009314ff", [] { S::SetListColor(1); }, "1"},
        {"MemoFolder", Reader(&S::MemoFolder), "", [] { S::SetMemoFolder(QStringLiteral("/m")); }, "/m"},
        {"SelectionColor", Reader(&S::SelectionColor), "0x00d1b499", [] { S::SetSelectionColor(1); }, "1"},
        {"ShowLineNumber", Reader(&S::ShowLineNumber), "false", [] { S::SetShowLineNumber(true); }, "-1"},
        {"ShowSpecialCharacter", Reader(&S::ShowSpecialCharacter), "false",
         [] { S::SetShowSpecialCharacter(true); }, "-1"},
        {"SpecialCharacterColor", Reader(&S::SpecialCharacterColor), "0x00f0caa6",
         [] { S::SetSpecialCharacterColor(1); }, "1"},
        {"StyleName", Reader(&S::StyleName), "Windows11 Modern Light",
         [] { S::SetStyleName(QStringLiteral("Windows")); }, "Windows"},
        {"TabWidth", Reader(&S::TabWidth), "4", [] { S::SetTabWidth(8); }, "8"},
        {"TextColor", Reader(&S::TextColor), "0x00000000", [] { S::SetTextColor(1); }, "1"},
        {"TitleListWidth", Reader(&S::TitleListWidth), "200", [] { S::SetTitleListWidth(250); }, "250"},
        {"UrlColor", Reader(&S::UrlColor), "0x00ff0000", [] { S::SetUrlColor(1); }, "1"},
    };
    // The row count is pinned, so adding or removing a key without updating this table fails here.
    ASSERT_EQ(std::size(rows), 30u);
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.Key);
        const QString key = QString::fromLatin1(row.Key);
        if (row.Read) {
            // Before any write, the getter must give the default.
            EXPECT_EQ(row.Read(), row.Default);
        }
        // The write is checked against the exact text stored under the exact key spelling, and the
        // getter must then give something other than the default.
        row.Write();
        EXPECT_EQ(Stored(key), QString::fromUtf8(row.WrittenText));
        if (row.Read) {
            EXPECT_NE(row.Read(), row.Default);
        }
    }
    // Together with the per-row checks, this shows each write stored one row under its own key and
    // nothing else.
    EXPECT_EQ(Scalar(Settings, "SELECT COUNT(*) FROM settings;"), QStringLiteral("30"));
}

// Sets or unsets an environment variable for one scope and restores it afterwards.
class EnvironmentGuard
{
public:
    // Records whether the variable was set and its old value, which reads as empty when it was
    // unset. Only the name pointer is kept, so the string must outlive the guard, as the literals
    // below do.
    explicit EnvironmentGuard(const char* name) : FName(name), FWasSet(qEnvironmentVariableIsSet(name))
    {
        FOldValue = qgetenv(name);
    }
    // Restores the old value, or unsets the variable if it was absent. This keeps an empty
    // variable distinct from a missing one.
    ~EnvironmentGuard()
    {
        if (FWasSet)
            qputenv(FName, FOldValue);
        else
            qunsetenv(FName);
    }
    // Copying is disabled so the restore happens exactly once.
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    const char* FName;
    bool FWasSet;
    QByteArray FOldValue;
};

#ifndef _WIN32
// Both guards are created before any change, so both variables are restored when the test ends. A
// set XDG_CONFIG_HOME is used as the root. An empty or unset one falls back to HOME plus
// ".config". The two names given are appended as nested folders.
TEST(SettingsDirectoryTest, FollowsXdgConfigHomeElseHomeConfig)
{
    EnvironmentGuard config("XDG_CONFIG_HOME");
    EnvironmentGuard home("HOME");
    qputenv("HOME", "/home/tester");

    qputenv("XDG_CONFIG_HOME", "/tmp/config");
    EXPECT_EQ(TSettings::GetSettingsDirectory(QStringLiteral("JQW"), QStringLiteral("Velumora")),
              QStringLiteral("/tmp/config/JQW/Velumora"));

    qputenv("XDG_CONFIG_HOME", "");
    EXPECT_EQ(TSettings::GetSettingsDirectory(QStringLiteral("JQW"), QStringLiteral("Velumora")),
              QStringLiteral("/home/tester/.config/JQW/Velumora"));

    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(TSettings::GetSettingsDirectory(QStringLiteral("Vendor"), QStringLiteral("App")),
              QStringLiteral("/home/tester/.config/Vendor/App"));
}
#endif

struct JoinRow
{
    const char* Name;
    QString Folder;
    QString Expected;
};

// A separator is added only when the folder does not already end in a slash or a backslash. An
// empty folder gives the bare name. A bare drive "C:" gets the name appended directly, on every
// platform.
TEST(JoinPathTest, AddsASeparatorOnlyWhenTheFolderLacksOne)
{
#ifdef _WIN32
    // The expected separator for a plain folder is the platform's native one.
    const QString sep = QStringLiteral("\\");
#else
    const QString sep = QStringLiteral("/");
#endif
    const JoinRow rows[] = {
        {"empty folder gives the name alone", QString(), QStringLiteral("memo.db")},
        {"plain folder", QStringLiteral("/data"), QStringLiteral("/data") + sep + QStringLiteral("memo.db")},
        {"folder ending in a slash", QStringLiteral("/data/"), QStringLiteral("/data/memo.db")},
        {"folder ending in a backslash", QStringLiteral("C:\\data\\"), QStringLiteral("C:\\data\\memo.db")},
        {"drive alone", QStringLiteral("C:"), QStringLiteral("C:memo.db")},
    };
    for (const JoinRow& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(JoinPath(row.Folder, QStringLiteral("memo.db")), row.Expected);
    }
}

TEST_F(SettingsTest, SchemataUsesTheSettingsTableOfMemoDb)
{
    // TSchemata writes to the settings table of the memo database. The same key stays absent from
    // the settings database and reads back through TSchemata.
    TSchemata::SetDataVersion(1);
    EXPECT_EQ(Scalar(Memo, "SELECT value FROM settings WHERE key = 'DataVersion';"), QStringLiteral("1"));
    EXPECT_EQ(Stored(QStringLiteral("DataVersion")), std::nullopt);
    EXPECT_EQ(TSchemata::ReadString(QStringLiteral("DataVersion"), QString()), QStringLiteral("1"));

    // As with TSettings, rewriting the same value leaves the backdated timestamp untouched.
    Memo.ExecSQL(QStringLiteral("UPDATE settings SET updated_at = '2000-01-01 00:00:00';"));
    TSchemata::SetDataVersion(1);
    EXPECT_EQ(Scalar(Memo, "SELECT updated_at FROM settings WHERE key = 'DataVersion';"),
              QStringLiteral("2000-01-01 00:00:00"));

    // With the memo connection cleared, a write raises EDatabaseError.
    MemoConnection = nullptr;
    EXPECT_THROW(TSchemata::SetDataVersion(2), EDatabaseError);
}

} // namespace
