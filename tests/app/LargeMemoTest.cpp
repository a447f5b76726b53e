// SPDX-License-Identifier: MIT
// A memo of 10 MB in the memo editor as the main window sets it up (word wrap on, the Markdown
// lexer attached): the first screen is coloured at once, and the colouring and wrapping of the
// rest, done in small steps while the window is idle, never make a typed key wait for them.
// Registered twice: on the offscreen platform, and on a real X display (x11_session.sh), where the
// window is painted from expose events as a user's is.
#include "app/MemoEditor.h"
#include "highlight/SynMarkdownLexer.h"

#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Sci = QsciScintillaBase;

// About Bytes of UTF-8 Markdown: Japanese and ASCII text, headings, lists, emphasis, code spans,
// and a fenced block now and then.
QString LargeMemo(qsizetype bytes)
{
    const QString lines[] = {
        QStringLiteral("# 見出し heading %1\n"),
        QStringLiteral("今日は **会議の議事録** を確認する。the memo with `code()` and ~~old~~ text %1\n"),
        QStringLiteral("- 項目 item %1 https://example.com/page_(1) [[リンク]]\n"),
        QStringLiteral("```cpp\n    auto value = %1; // 日本語\n```\n"),
        QStringLiteral("> 引用 quote _em_ %1 プロジェクトの予定と結果、次回の担当。\n"),
    };
    QString text;
    text.reserve(bytes / 2);
    QByteArray::size_type size = 0;
    for (int i = 0; size < bytes; ++i) {
        const QString line = lines[i % std::size(lines)].arg(i);
        size += line.toUtf8().size();
        text += line;
    }
    return text;
}

class LargeMemoTest : public ::testing::Test
{
protected:
    LargeMemoTest()
    {
        FLexer = new TSynMarkdownLexer(&FEditor);
        FEditor.setLexer(FLexer);
        FEditor.resize(800, 600);
    }

    long Send(unsigned message, unsigned long w = 0, long l = 0) { return FEditor.SendScintilla(message, w, l); }
    // The kind shown at byte Position (a style or its twin).
    int KindAt(long position)
    {
        return TSynMarkdownLexer::KindOfStyle(int(Send(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(position))));
    }

    TMemoEditor FEditor{nullptr};
    TSynMarkdownLexer* FLexer = nullptr;
};

TEST_F(LargeMemoTest, TheFirstScreenIsColouredAtOnceAndATypedKeyWaitsForNoColouring)
{
    static const QString memo = LargeMemo(10 * 1024 * 1024);
    FEditor.SetText(memo);
    FEditor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FEditor));
    FEditor.setFocus();
    FEditor.repaint();

    // The first screen is coloured from the few lines it shows (and those of the idle steps that
    // ran while the window was waited for), not from the memo's 300,000 lines.
    const long length = Send(Sci::SCI_GETLENGTH);
    EXPECT_LT(FLexer->TokenizedLineCount(), 5000u);
    EXPECT_EQ(KindAt(0), TSynMarkdownLexer::StyleOf(TtkTokenKind::tkHeader));
    EXPECT_LT(Send(Sci::SCI_GETENDSTYLED), length / 10);

    // Let the idle work start, then type a key behind it in the event queue.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const std::size_t linesBeforeKey = FLexer->TokenizedLineCount();
    QCoreApplication::postEvent(&FEditor, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    QCoreApplication::postEvent(&FEditor,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    const QDeadlineTimer safetyNet(60000);
    while (Send(Sci::SCI_GETLENGTH) == length && !safetyNet.hasExpired())
        QCoreApplication::processEvents();
    const std::size_t linesUntilKey = FLexer->TokenizedLineCount() - linesBeforeKey;

    ASSERT_EQ(Send(Sci::SCI_GETLENGTH), length + 1) << "the key was never taken";
    EXPECT_EQ(Send(Sci::SCI_GETCHARAT, 0), 'x');
    // The key waited for one small step of colouring at most, not for the memo's 300,000 lines.
    EXPECT_LT(linesUntilKey, 2000u);
    EXPECT_LT(Send(Sci::SCI_GETENDSTYLED), length / 2) << "the whole memo was coloured before the key was taken";

    // The typed line is coloured again at once, and the rest of the screen with it.
    FEditor.repaint();
    EXPECT_EQ(KindAt(0), TSynMarkdownLexer::StyleOf(TtkTokenKind::tkUnknown));
    const long secondLine = Send(Sci::SCI_POSITIONFROMLINE, 1);
    EXPECT_EQ(KindAt(secondLine + 10),
              TSynMarkdownLexer::StyleOf(TtkTokenKind::tkEmphasis));
}

// A code fence opened at the top recolours every line below it, but Scintilla must not wrap them
// all again: only what the window shows is coloured after each key.
TEST_F(LargeMemoTest, ACodeFenceTypedAtTheTopColoursTheWindowOnly)
{
    const QString memo = LargeMemo(256 * 1024);
    FEditor.SetText(memo);
    FEditor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FEditor));
    FEditor.setFocus();
    // Let the background wrapping reach the end: then every line has been coloured once.
    const long length = Send(Sci::SCI_GETLENGTH);
    const QDeadlineTimer safetyNet(60000);
    while (Send(Sci::SCI_GETENDSTYLED) < length && !safetyNet.hasExpired())
        QCoreApplication::processEvents();
    ASSERT_EQ(Send(Sci::SCI_GETENDSTYLED), length);
    const long lineCount = Send(Sci::SCI_GETLINECOUNT);

    const std::size_t before = FLexer->TokenizedLineCount();
    for (const char* key : {"`", "`", "`"}) {
        QTest::keyClicks(&FEditor, QString::fromLatin1(key));
        // The paint and whatever idle work follows it.
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(2);
        }
    }
    const std::size_t coloured = FLexer->TokenizedLineCount() - before;
    EXPECT_EQ(Send(Sci::SCI_GETCHARAT, 2), '`');
    EXPECT_EQ(KindAt(Send(Sci::SCI_POSITIONFROMLINE, 1)),
              TSynMarkdownLexer::StyleOf(TtkTokenKind::tkCode));
    EXPECT_LT(coloured, 3u * 200u) << "of " << lineCount << " lines";
}

} // namespace
