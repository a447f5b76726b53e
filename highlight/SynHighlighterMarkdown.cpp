// SPDX-License-Identifier: MIT
#include "highlight/SynHighlighterMarkdown.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// The line state Scintilla keeps is an int; the tokenizer's state fits in its 32 bits.
int LineStateOf(TRangeInfo State) noexcept { return int(std::uint32_t(State.ToPointer())); }
TRangeInfo RangeOfLineState(long Value) noexcept
{
    return TRangeInfo::FromPointer(std::uintptr_t(std::uint32_t(Value)));
}

// Decodes one line of UTF-8: Units gets its UTF-16 code units, ByteOf the byte offset at which the
// character of each unit starts (the second unit of a surrogate pair maps to the character's end),
// then the line's length. Every byte of an ill-formed sequence becomes one U+FFFD.
void DecodeUtf8(std::string_view Bytes, std::u16string& Units, std::vector<std::size_t>& ByteOf)
{
    Units.clear();
    ByteOf.clear();
    const std::size_t n = Bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char Lead = static_cast<unsigned char>(Bytes[i]);
        if (Lead < 0x80) {
            Units += char16_t(Lead);
            ByteOf.push_back(i++);
            continue;
        }
        std::size_t Length = 0;
        char32_t Code = 0, Least = 0;
        if ((Lead & 0xE0) == 0xC0) {
            Length = 2, Code = Lead & 0x1F, Least = 0x80;
        } else if ((Lead & 0xF0) == 0xE0) {
            Length = 3, Code = Lead & 0x0F, Least = 0x800;
        } else if ((Lead & 0xF8) == 0xF0) {
            Length = 4, Code = Lead & 0x07, Least = 0x10000;
        }
        bool Valid = Length > 0 && i + Length <= n;
        for (std::size_t k = 1; Valid && k < Length; ++k) {
            const unsigned char c = static_cast<unsigned char>(Bytes[i + k]);
            Valid = (c & 0xC0) == 0x80;
            Code = (Code << 6) | (c & 0x3F);
        }
        Valid = Valid && Code >= Least && Code <= 0x10FFFF && !(Code >= 0xD800 && Code <= 0xDFFF);
        if (!Valid) {
            Units += char16_t(0xFFFD);
            ByteOf.push_back(i++);
            continue;
        }
        if (Code >= 0x10000) {
            Code -= 0x10000;
            Units += char16_t(0xD800 + (Code >> 10));
            Units += char16_t(0xDC00 + (Code & 0x3FF));
            ByteOf.push_back(i);
            ByteOf.push_back(i + Length);
        } else {
            Units += char16_t(Code);
            ByteOf.push_back(i);
        }
        i += Length;
    }
    ByteOf.push_back(n);
}

// A single-byte code page: one unit per byte, Latin-1 values.
void DecodeBytes(std::string_view Bytes, std::u16string& Units, std::vector<std::size_t>& ByteOf)
{
    Units.clear();
    ByteOf.clear();
    for (std::size_t i = 0; i < Bytes.size(); ++i) {
        Units += char16_t(static_cast<unsigned char>(Bytes[i]));
        ByteOf.push_back(i);
    }
    ByteOf.push_back(Bytes.size());
}

} // namespace

TSynMarkdownLexer::TSynMarkdownLexer(QObject* Parent) : QsciLexerCustom(Parent), FFont(QsciLexer::defaultFont())
{
    FSyn.HeadingAttri().Style.Bold = true;
    FSyn.LinkAttri().Style.Underline = true;
}

QColor TSynMarkdownLexer::ToQColor(TColorRef Color)
{
    return QColor(RedOf(Color), GreenOf(Color), BlueOf(Color));
}

TColorRef TSynMarkdownLexer::ToColorRef(const QColor& Color)
{
    return RGBColor(std::uint8_t(Color.red()), std::uint8_t(Color.green()), std::uint8_t(Color.blue()));
}

const TSynHighlighterAttributes* TSynMarkdownLexer::Attribute(int Style) const
{
    if (Style < 0 || Style >= TokenKindCount)
        return nullptr;
    return FSyn.AttributeOf(TtkTokenKind(Style));
}

QString TSynMarkdownLexer::description(int Style) const
{
    const TSynHighlighterAttributes* Attri = Attribute(Style);
    return Attri ? QString::fromStdString(Attri->FriendlyName()) : QString();
}

QColor TSynMarkdownLexer::defaultColor(int Style) const
{
    const TSynHighlighterAttributes* Attri = Attribute(Style);
    if (Attri && Attri->Foreground && Style != StyleOf(TtkTokenKind::tkUnknown))
        return ToQColor(*Attri->Foreground);
    return FTextColor;
}

QColor TSynMarkdownLexer::defaultPaper(int) const
{
    return FPaperColor;
}

QFont TSynMarkdownLexer::StyledFont(int Style) const
{
    QFont Font = FFont;
    if (const TSynHighlighterAttributes* Attri = Attribute(Style)) {
        if (Attri->Style.Bold)
            Font.setBold(true);
        if (Attri->Style.Italic)
            Font.setItalic(true);
        if (Attri->Style.Underline)
            Font.setUnderline(true);
        if (Attri->Style.StrikeOut)
            Font.setStrikeOut(true);
    }
    return Font;
}

QFont TSynMarkdownLexer::defaultFont(int Style) const
{
    return StyledFont(Style);
}

void TSynMarkdownLexer::SetForeground(TtkTokenKind Kind, const QColor& Color)
{
    TSynHighlighterAttributes* Attri = FSyn.AttributeOf(Kind);
    if (!Attri || Kind == TtkTokenKind::tkUnknown)
        return;
    Attri->Foreground = ToColorRef(Color);
    setColor(ToQColor(*Attri->Foreground), StyleOf(Kind));
    if (Kind == TtkTokenKind::tkSpace && editor())
        editor()->SendScintilla(Sci::SCI_SETWHITESPACEFORE, 1UL, ToQColor(*Attri->Foreground));
}

void TSynMarkdownLexer::SetForeground(TtkTokenKind Kind, TColorRef Color)
{
    SetForeground(Kind, ToQColor(Color));
}

QColor TSynMarkdownLexer::Foreground(TtkTokenKind Kind) const
{
    const TSynHighlighterAttributes* Attri = Attribute(int(Kind));
    return Attri && Attri->Foreground ? ToQColor(*Attri->Foreground) : QColor();
}

void TSynMarkdownLexer::SetTextColor(const QColor& Color)
{
    FTextColor = Color;
    setDefaultColor(Color);
    setColor(Color, StyleOf(TtkTokenKind::tkUnknown));
}

void TSynMarkdownLexer::SetPaperColor(const QColor& Color)
{
    FPaperColor = Color;
    setDefaultPaper(Color);
    setPaper(Color, -1);
    if (editor())
        editor()->SendScintilla(Sci::SCI_STYLESETBACK, Sci::STYLE_DEFAULT, Color);
}

void TSynMarkdownLexer::SetEditorFont(const QFont& Font)
{
    FFont = Font;
    setDefaultFont(Font);
    for (int Style = 0; Style < TokenKindCount; ++Style)
        setFont(StyledFont(Style), Style);
}

void TSynMarkdownLexer::setEditor(QsciScintilla* Editor)
{
    if (editor())
        disconnect(editor(), &QsciScintillaBase::SCN_MODIFIED, this, &TSynMarkdownLexer::HandleModified);
    QsciLexerCustom::setEditor(Editor);
    // A newly attached editor has its styles cleared: nothing is known to be coloured.
    FStyledEnd = 0;
    FDirtyEnd = 0;
    if (Editor) {
        connect(Editor, &QsciScintillaBase::SCN_MODIFIED, this, &TSynMarkdownLexer::HandleModified);
        Editor->SendScintilla(Sci::SCI_SETWHITESPACEFORE, 1UL, SpaceColor());
    }
}

void TSynMarkdownLexer::HandleModified(int Position, int ModificationType, const char*, int, int LinesAdded, int, int,
                                       int, int, int)
{
    if (!editor() || !(ModificationType & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT)))
        return;
    const long Line = editor()->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(Position));
    if (Line >= FStyledEnd)
        return;
    // Lines after the edited ones move by LinesAdded; the edited lines are Line to
    // Line + LinesAdded (an insertion) or Line alone (a deletion).
    FStyledEnd = std::max(Line + 1, FStyledEnd + LinesAdded);
    const long Shifted = FDirtyEnd > Line ? std::max(Line + 1, FDirtyEnd + LinesAdded) : FDirtyEnd;
    FDirtyEnd = std::max(Shifted, Line + std::max(0, LinesAdded) + 1);
}

TRangeInfo TSynMarkdownLexer::StyleLine(long Line, TRangeInfo Before)
{
    QsciScintilla* Editor = editor();
    const long LineCount = Editor->SendScintilla(Sci::SCI_GETLINECOUNT);
    const long Start = Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, Line);
    const long End = Editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, Line);
    const long Next = Line + 1 < LineCount ? Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, Line + 1)
                                           : Editor->SendScintilla(Sci::SCI_GETLENGTH);
    FBytes.assign(std::size_t(End - Start) + 1, '\0');
    Editor->SendScintilla(Sci::SCI_GETTEXTRANGE, Start, End, FBytes.data());
    FBytes.resize(std::size_t(End - Start));
    if (Editor->SendScintilla(Sci::SCI_GETCODEPAGE) == Sci::SC_CP_UTF8)
        DecodeUtf8(FBytes, FUnits, FByteOf);
    else
        DecodeBytes(FBytes, FUnits, FByteOf);

    const TRangeInfo After = TokenizeLine(FSyn, FUnits, Before, FTokens);
    ++FTokenizedLines;

    // The line break keeps style 0.
    FStyles.assign(std::size_t(Next - Start), char(StyleOf(TtkTokenKind::tkUnknown)));
    for (const TToken& Token : FTokens) {
        const auto From = FStyles.begin() + std::ptrdiff_t(FByteOf[Token.Start]);
        const auto To = FStyles.begin() + std::ptrdiff_t(FByteOf[Token.Start + Token.Length]);
        std::fill(From, To, char(StyleOf(Token.Kind)));
    }
    Editor->SendScintilla(Sci::SCI_SETSTYLINGEX, std::uintptr_t(FStyles.size()), FStyles.data());
    return After;
}

void TSynMarkdownLexer::styleText(int Start, int End)
{
    QsciScintilla* Editor = editor();
    if (!Editor)
        return;
    const long LineCount = Editor->SendScintilla(Sci::SCI_GETLINECOUNT);
    long Line = Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(Start));
    // Up to the line that holds End: at the end of the text that is the last line, even empty,
    // so that every line has its state.
    const long Last = std::min(LineCount - 1, Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(std::max(Start, End))));
    TRangeInfo State = Line > 0 ? RangeOfLineState(Editor->SendScintilla(Sci::SCI_GETLINESTATE, Line - 1)) : TRangeInfo{};
    Editor->SendScintilla(Sci::SCI_STARTSTYLING, Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, Line));
    for (;;) {
        const TRangeInfo After = StyleLine(Line, State);
        const long Kept = Editor->SendScintilla(Sci::SCI_GETLINESTATE, Line);
        const long Now = LineStateOf(After);
        if (Now != Kept)
            Editor->SendScintilla(Sci::SCI_SETLINESTATE, Line, Now);
        State = After;
        // An unedited line whose end state is the one kept for it: the lines after it, up to
        // where colouring had reached, would come out exactly as they are. Skip them.
        if (Now == Kept && Line >= FDirtyEnd && Line + 1 < FStyledEnd) {
            FDirtyEnd = 0;
            Line = FStyledEnd;
            if (Line > Last || Line >= LineCount) {
                Editor->SendScintilla(Sci::SCI_STARTSTYLING, Line < LineCount
                                                                 ? Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, Line)
                                                                 : Editor->SendScintilla(Sci::SCI_GETLENGTH));
                return;
            }
            State = RangeOfLineState(Editor->SendScintilla(Sci::SCI_GETLINESTATE, Line - 1));
            Editor->SendScintilla(Sci::SCI_STARTSTYLING, Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, Line));
            continue;
        }
        if (Line >= Last)
            break;
        ++Line;
    }
    // Stopped where the editor asked. The lines below were tokenized from a state that may differ
    // from the new one, or edited since: from here on nothing counts as coloured.
    FStyledEnd = Line + 1;
    FDirtyEnd = 0;
}
