// SPDX-License-Identifier: MIT
// The stored appearance: reading with defaults, the stored form and order of the twenty-three
// writes, the colour sets and the tab-width text.
#include "storage/StorageFixture.h"

#include "settings/MAppearance.h"
#include "storage/MMySettings.h"

#include <vector>

namespace {

// Fixture whose Settings connection is the store that TAppearance reads and writes. The first test
// expects it to start with no settings rows, so each test begins from the defaults.
class AppearanceTest : public StorageFixture
{
protected:
    // Returns the value text for one key, or no value when the key has no row. The key is pasted
    // into the SQL text between quotes, so it must not contain a quote itself.
    std::optional<QString> Stored(const QString& key)
    {
        return Scalar(Settings, QStringLiteral("SELECT value FROM settings WHERE key = '%1';").arg(key));
    }
    // Lists the keys by rowid. Rows inserted into the fresh table get rising rowids, so the list
    // gives the order in which Write first stored each key.
    QStringList KeysInWriteOrder()
    {
        QStringList keys;
        TSqlStatement query(Settings, "SELECT key FROM settings ORDER BY rowid;");
        while (query.Step())
            keys.append(query.ColumnText(0));
        return keys;
    }
};

// A value of every field that differs from its default.
TAppearance Changed()
{
    TAppearance a;
    a.FontName = QStringLiteral("Noto Sans Mono CJK JP");
    a.FontSize = 15;
    a.FontStyle = fsBold | fsUnderline;
    a.Colors = TColorSet::Dark();
    // Two colours are moved off the dark set, so a read that fell back to TColorSet::Dark() would
    // not compare equal.
    a.Colors.SpecialCharacterColor = 0x00123456;
    a.Colors.ListColor = 0x00654321;
    a.ShowLineNumber = true;
    a.AutoIndent = true;
    a.ShowSpecialCharacter = true;
    a.TabWidth = 8;
    a.StyleName = QStringLiteral("Windows11 Modern Dark");
    // A non-ASCII folder name checks that the text is stored and read back unchanged.
    a.MemoFolder = QStringLiteral("/tmp/メモ");
    a.ExtractExtention = true;
    return a;
}

TEST_F(AppearanceTest, EmptyStoreReadsTheDefaults)
{
    // With no rows stored, Read falls back to a default for each field.
    const TAppearance a = TAppearance::Read();
    EXPECT_EQ(a.FontName, QStringLiteral("BIZ UDゴシック"));
    EXPECT_EQ(a.FontSize, 12);
    EXPECT_EQ(a.FontStyle, 0);
    EXPECT_EQ(a.Colors, TColorSet::Light()) << "the light set equals the stored defaults";
    EXPECT_FALSE(a.ShowLineNumber);
    EXPECT_FALSE(a.AutoIndent);
    EXPECT_FALSE(a.ShowSpecialCharacter);
    EXPECT_EQ(a.TabWidth, 4);
    EXPECT_EQ(a.StyleName, QStringLiteral("Windows11 Modern Light"));
    EXPECT_EQ(a.MemoFolder, QString());
    EXPECT_FALSE(a.ExtractExtention);
    // Read must not store the defaults it returned.
    EXPECT_EQ(KeysInWriteOrder(), QStringList()) << "reading writes nothing";
}

TEST_F(AppearanceTest, WriteStoresTwentyThreeKeysInOrderAndReadsBack)
{
    const TAppearance a = Changed();
    a.Write();
    // The fonts and flags come first, then the folder, the extension flag, the style, the thirteen
    // colours, and TabWidth last: 9 + 13 + 1 = 23 keys.
    const QStringList order = {
        "FontName", "FontSize", "FontStyle", "ShowLineNumber", "AutoIndent", "ShowSpecialCharacter", "MemoFolder",
        "ExtractExtention", "StyleName", "BackgroundColor", "TextColor", "UrlColor", "LineNumberColor",
        "LineNumberBackgroundColor", "SelectionColor", "SpecialCharacterColor", "HeadingColor", "BlockQuoteColor",
        "CodeColor", "ListColor", "EmphasisColor", "DeleteColor", "TabWidth"};
    EXPECT_EQ(KeysInWriteOrder(), order);
    // Every changed field comes back equal, including the two colours that differ from the dark
    // set.
    EXPECT_EQ(TAppearance::Read(), a);
}

TEST_F(AppearanceTest, WriteUsesTheStoredForms)
{
    TAppearance a = Changed();
    // 0xFF000005 is 4278190085 unsigned. As a signed 32-bit integer it is 4278190085 − 4294967296
    // = −16777211, the text expected for BackgroundColor below.
    a.Colors.BackgroundColor = 0xFF000005; // top bit set: a negative decimal
    a.Write();
    // Booleans are stored as -1 for true, and colours as decimal integers. FontStyle stores the
    // flag combination as one integer: bold with underline gives 5.
    const std::pair<const char*, const char*> rows[] = {
        {"FontStyle", "5"},
        {"ShowLineNumber", "-1"},
        {"ExtractExtention", "-1"},
        {"BackgroundColor", "-16777211"},
        {"TextColor", "16777215"},
        {"UrlColor", "16764057"},
        {"TabWidth", "8"},
        {"MemoFolder", "/tmp/メモ"},
    };
    for (const auto& [key, text] : rows) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Stored(QLatin1String(key)), QString::fromUtf8(text));
    }
    // A second Write with AutoIndent cleared must store "0"; a false value is written, not
    // skipped.
    a.AutoIndent = false;
    a.Write();
    EXPECT_EQ(Stored(QStringLiteral("AutoIndent")), QStringLiteral("0"));
    // TMySettings reads the negative text back as the same unsigned colour, so the signed stored
    // form loses nothing.
    EXPECT_EQ(TMySettings::BackgroundColor(), 0xFF000005u);
}

TEST_F(AppearanceTest, WritingTheStoredValuesAgainChangesNoRow)
{
    const TAppearance a = Changed();
    a.Write();
    // Stamps every row with one past time. A Write of equal values must leave each stamp as it is,
    // so unchanged values cause no row update.
    Settings.ExecSQL(QStringLiteral("UPDATE settings SET updated_at = '2000-01-01 00:00:00';"));
    a.Write();
    EXPECT_EQ(Scalar(Settings, "SELECT COUNT(*) FROM settings WHERE updated_at <> '2000-01-01 00:00:00';"),
              QStringLiteral("0"));
}

TEST_F(AppearanceTest, NoStyleChosenKeepsTheStoredStyle)
{
    TMySettings::SetStyleName(QStringLiteral("Windows11 Modern Dark"));
    TAppearance a = Changed();
    // An empty StyleName means no style was chosen. Write then keeps the stored name and still
    // stores every other key.
    a.StyleName.clear();
    a.Write();
    EXPECT_EQ(Stored(QStringLiteral("StyleName")), QStringLiteral("Windows11 Modern Dark"));
    EXPECT_EQ(Stored(QStringLiteral("TabWidth")), QStringLiteral("8")) << "everything else is stored";
}

TEST(ColorSetTest, SetsFollowTheWordDarkInTheStyleName)
{
    // ForStyle is case-sensitive: "Dark" anywhere in these names gives the dark set, while "dark"
    // or "DARK" gives the light set, as does the empty name.
    const std::pair<const char*, bool> rows[] = {
        {"Windows11 Modern Dark", true},
        {"Windows11 Modern Light", false},
        {"", false},
        {"Dark", true},
        {"Carbon Dark Blue", true},
        {"my dark style", false},
        {"DARK", false},
    };
    for (const auto& [name, dark] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TColorSet::ForStyle(QString::fromUtf8(name)), dark ? TColorSet::Dark() : TColorSet::Light());
    }
}

TEST(ColorSetTest, DarkSetHoldsItsThirteenColours)
{
    const TColorSet dark = TColorSet::Dark();
    // The thirteen values are compared in the field order listed in actual below, not in the key
    // order that Write uses.
    const std::vector<TColorRef> expected = {16777215, 2631720,  16764057, 15790320, 3355443, 15389113, 15780518,
                                             15453831, 13882323, 42495,    9639167,  36095,   12632256};
    const std::vector<TColorRef> actual = {dark.TextColor,      dark.BackgroundColor, dark.UrlColor,
                                           dark.LineNumberColor, dark.LineNumberBackgroundColor,
                                           dark.SelectionColor,  dark.SpecialCharacterColor, dark.HeadingColor,
                                           dark.BlockQuoteColor, dark.CodeColor, dark.ListColor,
                                           dark.EmphasisColor,   dark.DeleteColor};
    EXPECT_EQ(actual, expected);
}

TEST(TabWidthTextTest, TextBecomesAClampedWidthOrKeepsTheCurrentOne)
{
    // Each row holds a name, the text, and the expected width, starting from a current width of 3.
    // Text that is not a whole number fitting in 32 bits keeps 3; numbers are clamped to 1..256,
    // so "0" and "-3" give 1 and "1000" gives 256.
    const std::tuple<const char*, const char*, int> rows[] = {
        {"nominal", "8", 8},
        {"letters keep the width", "abc", 3},
        {"empty field keeps the width", "", 3},
        {"zero gives one", "0", 1},
        {"negative gives one", "-3", 1},
        {"too wide gives 256", "1000", 256},
        {"largest width", "256", 256},
        {"number with letters keeps the width", "8px", 3},
        {"beyond 32 bits keeps the width", "99999999999", 3},
    };
    for (const auto& [name, text, expected] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TabWidthFromText(QString::fromUtf8(text), 3), expected);
    }
}

} // namespace
