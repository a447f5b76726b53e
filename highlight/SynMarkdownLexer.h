// SPDX-License-Identifier: MIT
// TSynMarkdownLexer: colours Markdown in a QScintilla editor with TSynMarkdownSyn.
#pragma once

#include "highlight/SynHighlighterMarkdown.h"

#include <Qsci/qscilexercustom.h>

#include <QColor>
#include <QFont>

#include <cstddef>
#include <string>
#include <vector>

class QsciScintilla;

// The editor adapter. One style per token kind (style number = the kind's value, 0 to 8) with
// the attributes' foregrounds, Heading bold and Link underlined, and one paper for all styles.
// Each line's end state is kept by the editor as its line state (SCI_SETLINESTATE). Scintilla asks
// for styling only up to what it shows; after an edit the lines are tokenized again from the
// edited line and the work stops at the first unmodified line whose end state comes out as the one
// kept for it, since every line after it would come out as before.
//
// Positions: the tokenizer counts UTF-16 code units, the editor bytes of its UTF-8 text (or bytes
// of a single-byte code page when the editor is not in UTF-8 mode); each line is decoded and its
// tokens mapped back to bytes.
//
// Once a lexer is attached, QScintilla takes every colour and font from the lexer: the editor's own
// setColor, setPaper and setFont do nothing. Use SetTextColor, SetPaperColor and SetEditorFont.
class TSynMarkdownLexer : public QsciLexerCustom
{
    Q_OBJECT

public:
    explicit TSynMarkdownLexer(QObject* parent);

    // The pairs for the editor's bracket matching. QScintilla's own matching
    // (QsciScintilla::setBraceMatching) knows exactly these pairs.
    static constexpr std::string_view Brackets = TSynMarkdownSyn::Brackets;
    static constexpr int StyleOf(TtkTokenKind kind) noexcept { return int(kind); }
    // The twin of a kind's style: the same colours and font, another style number.
    static constexpr int TwinOffset = 16;
    // The kind a style shows, or -1.
    static constexpr int KindOfStyle(int style) noexcept
    {
        if (style >= TwinOffset)
            style -= TwinOffset;
        return style >= 0 && style < TokenKindCount ? style : -1;
    }

    const char* language() const override { return "Markdown"; }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    QColor defaultPaper(int style) const override;
    void styleText(int start, int end) override;
    void setEditor(QsciScintilla* editor) override;

    // The foregrounds of the eight published attributes.
    void SetBlockQuoteColor(const QColor& color) { SetForeground(TtkTokenKind::tkBlockQuote, color); }
    void SetCodeColor(const QColor& color) { SetForeground(TtkTokenKind::tkCode, color); }
    void SetDeleteColor(const QColor& color) { SetForeground(TtkTokenKind::tkDelete, color); }
    void SetEmphasisColor(const QColor& color) { SetForeground(TtkTokenKind::tkEmphasis, color); }
    void SetHeadingColor(const QColor& color) { SetForeground(TtkTokenKind::tkHeader, color); }
    void SetLinkColor(const QColor& color) { SetForeground(TtkTokenKind::tkLink, color); }
    void SetListColor(const QColor& color) { SetForeground(TtkTokenKind::tkList, color); }
    // The colour of the visible whitespace (spaces, tabs, line ends shown as marks).
    void SetSpaceColor(const QColor& color) { SetForeground(TtkTokenKind::tkSpace, color); }
    QColor BlockQuoteColor() const { return Foreground(TtkTokenKind::tkBlockQuote); }
    QColor CodeColor() const { return Foreground(TtkTokenKind::tkCode); }
    QColor DeleteColor() const { return Foreground(TtkTokenKind::tkDelete); }
    QColor EmphasisColor() const { return Foreground(TtkTokenKind::tkEmphasis); }
    QColor HeadingColor() const { return Foreground(TtkTokenKind::tkHeader); }
    QColor LinkColor() const { return Foreground(TtkTokenKind::tkLink); }
    QColor ListColor() const { return Foreground(TtkTokenKind::tkList); }
    QColor SpaceColor() const { return Foreground(TtkTokenKind::tkSpace); }

    // Kind is one of the eight published kinds (not tkUnknown, whose colour is the text colour).
    void SetForeground(TtkTokenKind kind, const QColor& color);
    void SetForeground(TtkTokenKind kind, TColorRef color);
    QColor Foreground(TtkTokenKind kind) const;

    // The editor's text colour (characters no construct claims), background and font.
    void SetTextColor(const QColor& color);
    QColor TextColor() const { return FTextColor; }
    void SetPaperColor(const QColor& color);
    QColor PaperColor() const { return FPaperColor; }
    // Heading stays bold and Link underlined on top of Font.
    void SetEditorFont(const QFont& font);
    QFont EditorFont() const { return FFont; }

    // Whether Line (0-based) lies in a fenced code block, as the lines above it were last coloured.
    bool InFencedBlock(long line) const;

    // How many lines have been tokenized, and how many styling requests of the editor served,
    // since the lexer was made (for tests).
    std::size_t TokenizedLineCount() const noexcept { return FTokenizedLines; }
    std::size_t StylingRequestCount() const noexcept { return FStylingRequests; }

private slots:
    void HandleModified(int position, int modificationType, const char* text, int length, int linesAdded, int line,
                        int foldNow, int foldPrev, int token, int annotationLinesAdded);

private:
    // Tokenizes line Line from the state Before and appends its styles to the pending run;
    // returns the state after it.
    TRangeInfo StyleLine(long line, TRangeInfo before);
    void FlushStyles();
    static void SplitRuns(std::string_view bytes, bool utf8, char* styles);
    // Sends the pending run, then starts a new one at Position (bytes).
    void StartStyling(long position);
    QFont StyledFont(int style) const;
    const TSynHighlighterAttributes* Attribute(int style) const;

    TSynMarkdownSyn FSyn;
    QColor FTextColor{Qt::black};
    QColor FPaperColor{Qt::white};
    QFont FFont;
    std::size_t FTokenizedLines = 0;
    std::size_t FStylingRequests = 0;
    bool FUtf8 = true;

    // Lines [0, FStyledEnd) have been tokenized, each from the state then kept for the line before
    // it; lines [FDirtyEnd, FStyledEnd) have not been edited since. Lines before FDirtyEnd may have
    // been edited (Scintilla styles them again from the first edit on), and their kept states
    // prove nothing: Scintilla gives an inserted line a copy of a neighbour's state.
    long FStyledEnd = 0;
    long FDirtyEnd = 0;

    // Buffers reused from line to line; FStyles holds the styles of one request not yet sent.
    std::u16string FUnits;
    std::vector<std::size_t> FByteOf; // byte offset in the line of each UTF-16 unit, and of the end
    std::vector<TToken> FTokens;
    std::string FStyles;
};
