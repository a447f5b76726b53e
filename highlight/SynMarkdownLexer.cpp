// SPDX-License-Identifier: MIT
#include "highlight/SynMarkdownLexer.h"

#include "app/QtColorRef.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// The line state Scintilla keeps is an int; the tokenizer's state fits in its 32 bits.
int LineStateOf(TRangeInfo state) noexcept { return int(std::uint32_t(state.ToPointer())); }
TRangeInfo RangeOfLineState(long value) noexcept
{
    return TRangeInfo::FromPointer(std::uintptr_t(std::uint32_t(value)));
}

// Decodes one line of UTF-8: Units gets its UTF-16 code units, ByteOf the byte offset at which the
// character of each unit starts (the second unit of a surrogate pair maps to the character's end),
// then the line's length. Every byte of an ill-formed sequence becomes one U+FFFD.
void DecodeUtf8(std::string_view bytes, std::u16string& units, std::vector<std::size_t>& byteOf)
{
    units.clear();
    byteOf.clear();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            units += char16_t(lead);
            byteOf.push_back(i++);
            continue;
        }
        std::size_t length = 0;
        char32_t code = 0, least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, least = 0x10000;
        }
        bool valid = length > 0 && i + length <= n;
        for (std::size_t k = 1; valid && k < length; ++k) {
            const unsigned char c = static_cast<unsigned char>(bytes[i + k]);
            valid = (c & 0xC0) == 0x80;
            code = (code << 6) | (c & 0x3F);
        }
        valid = valid && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            units += char16_t(0xFFFD);
            byteOf.push_back(i++);
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            units += char16_t(0xD800 + (code >> 10));
            units += char16_t(0xDC00 + (code & 0x3FF));
            byteOf.push_back(i);
            byteOf.push_back(i + length);
        } else {
            units += char16_t(code);
            byteOf.push_back(i);
        }
        i += length;
    }
    byteOf.push_back(n);
}

// A single-byte code page: one unit per byte, Latin-1 values.
void DecodeBytes(std::string_view bytes, std::u16string& units, std::vector<std::size_t>& byteOf)
{
    units.clear();
    byteOf.clear();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        units += char16_t(static_cast<unsigned char>(bytes[i]));
        byteOf.push_back(i);
    }
    byteOf.push_back(bytes.size());
}

// How a character takes part in splitting a line into short runs (SplitRuns).
enum class TRunClass : unsigned char
{
    Space, // U+0020
    Ascii, // any other ASCII character
    Cjk,   // a CJK ideograph, a kana (not the combining sound marks), a full-width form
    Other, // the rest: a run ends next to one only before a space, so no glyph cluster is parted
};

// The class of the character at Bytes[I], and its length in bytes (an ill-formed byte, and any
// byte over 0x7F of a single-byte code page, counts as one Other character).
TRunClass RunClassAt(std::string_view bytes, std::size_t i, bool utf8, std::size_t& length) noexcept
{
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    length = 1;
    if (b0 < 0x80)
        return b0 == ' ' ? TRunClass::Space : TRunClass::Ascii;
    if (!utf8 || (b0 & 0xF0) != 0xE0 || i + 2 >= bytes.size())
        return TRunClass::Other;
    const auto b1 = static_cast<unsigned char>(bytes[i + 1]), b2 = static_cast<unsigned char>(bytes[i + 2]);
    if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80)
        return TRunClass::Other;
    const auto c = char32_t((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
    const bool cjk = (c >= 0x3000 && c <= 0x30FF && c != 0x3099 && c != 0x309A) || (c >= 0x3400 && c <= 0x9FFF) ||
                     (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF60);
    if (!cjk)
        return TRunClass::Other;
    length = 3;
    return TRunClass::Cjk;
}

} // namespace

// Scintilla measures a line in runs of one style, and keeps the widths of runs shorter than 30
// bytes in its position cache; a longer run goes to Qt's text shaping each time its line is laid
// out, which for the background wrap of a memo of megabytes adds up to seconds. Words and CJK
// characters recur: switching between a style and its twin, which looks the same, at word edges
// and around each CJK character keeps runs short, and the cache answers for most of them.
void TSynMarkdownLexer::SplitRuns(std::string_view bytes, bool utf8, char* styles)
{
    bool twin = false;
    TRunClass before = TRunClass::Other;
    for (std::size_t i = 0, length = 0; i < bytes.size(); i += length) {
        const TRunClass now = RunClassAt(bytes, i, utf8, length);
        // A run ends between a word and a space, between ASCII and CJK, and after each CJK
        // character; next to any other character only before a space, which starts a cluster.
        const bool edge = before != TRunClass::Other || now == TRunClass::Space;
        if (edge && now != TRunClass::Other && (now != before || now == TRunClass::Cjk))
            twin = !twin;
        if (twin)
            for (std::size_t k = i; k < i + length; ++k)
                styles[k] = char(styles[k] + TwinOffset);
        before = now;
    }
}

TSynMarkdownLexer::TSynMarkdownLexer(QObject* parent) : QsciLexerCustom(parent), FFont(QsciLexer::defaultFont())
{
    FSyn.HeadingAttri().Style |= fsBold;
    FSyn.LinkAttri().Style |= fsUnderline;
}

const TSynHighlighterAttributes* TSynMarkdownLexer::Attribute(int style) const
{
    const int kind = KindOfStyle(style);
    if (kind < 0)
        return nullptr;
    return FSyn.AttributeOf(TtkTokenKind(kind));
}

QString TSynMarkdownLexer::description(int style) const
{
    const TSynHighlighterAttributes* attri = Attribute(style);
    return attri ? QString::fromStdString(attri->FriendlyName()) : QString();
}

QColor TSynMarkdownLexer::defaultColor(int style) const
{
    const TSynHighlighterAttributes* attri = Attribute(style);
    if (attri && attri->Foreground && KindOfStyle(style) != int(TtkTokenKind::tkUnknown))
        return ToQColor(*attri->Foreground);
    return FTextColor;
}

QColor TSynMarkdownLexer::defaultPaper(int) const
{
    return FPaperColor;
}

QFont TSynMarkdownLexer::StyledFont(int style) const
{
    QFont font = FFont;
    if (const TSynHighlighterAttributes* attri = Attribute(style)) {
        if (attri->Style & fsBold)
            font.setBold(true);
        if (attri->Style & fsItalic)
            font.setItalic(true);
        if (attri->Style & fsUnderline)
            font.setUnderline(true);
        if (attri->Style & fsStrikeOut)
            font.setStrikeOut(true);
    }
    return font;
}

QFont TSynMarkdownLexer::defaultFont(int style) const
{
    return StyledFont(style);
}

void TSynMarkdownLexer::SetForeground(TtkTokenKind kind, const QColor& color)
{
    TSynHighlighterAttributes* attri = FSyn.AttributeOf(kind);
    if (!attri || kind == TtkTokenKind::tkUnknown)
        return;
    attri->Foreground = ToColorRef(color);
    setColor(ToQColor(*attri->Foreground), StyleOf(kind));
    setColor(ToQColor(*attri->Foreground), StyleOf(kind) + TwinOffset);
    if (kind == TtkTokenKind::tkSpace && editor())
        editor()->SendScintilla(Sci::SCI_SETWHITESPACEFORE, 1UL, ToQColor(*attri->Foreground));
}

void TSynMarkdownLexer::SetForeground(TtkTokenKind kind, TColorRef color)
{
    SetForeground(kind, ToQColor(color));
}

QColor TSynMarkdownLexer::Foreground(TtkTokenKind kind) const
{
    const TSynHighlighterAttributes* attri = Attribute(int(kind));
    return attri && attri->Foreground ? ToQColor(*attri->Foreground) : QColor();
}

void TSynMarkdownLexer::SetTextColor(const QColor& color)
{
    FTextColor = color;
    setDefaultColor(color);
    setColor(color, StyleOf(TtkTokenKind::tkUnknown));
    setColor(color, StyleOf(TtkTokenKind::tkUnknown) + TwinOffset);
}

void TSynMarkdownLexer::SetPaperColor(const QColor& color)
{
    FPaperColor = color;
    setDefaultPaper(color);
    setPaper(color, -1);
    if (editor())
        editor()->SendScintilla(Sci::SCI_STYLESETBACK, Sci::STYLE_DEFAULT, color);
}

void TSynMarkdownLexer::SetEditorFont(const QFont& font)
{
    FFont = font;
    setDefaultFont(font);
    for (int style = 0; style < TokenKindCount; ++style) {
        setFont(StyledFont(style), style);
        setFont(StyledFont(style), style + TwinOffset);
    }
}

void TSynMarkdownLexer::setEditor(QsciScintilla* newEditor)
{
    if (editor())
        disconnect(editor(), &QsciScintillaBase::SCN_MODIFIED, this, &TSynMarkdownLexer::HandleModified);
    QsciLexerCustom::setEditor(newEditor);
    // A newly attached editor has its styles cleared: nothing is known to be coloured.
    FStyledEnd = 0;
    FDirtyEnd = 0;
    if (newEditor) {
        connect(newEditor, &QsciScintillaBase::SCN_MODIFIED, this, &TSynMarkdownLexer::HandleModified);
        newEditor->SendScintilla(Sci::SCI_SETWHITESPACEFORE, 1UL, SpaceColor());
    }
}

void TSynMarkdownLexer::HandleModified(int position, int modificationType, const char*, int, int linesAdded, int, int,
                                       int, int, int)
{
    if (!editor() || !(modificationType & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT)))
        return;
    const long line = editor()->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(position));
    if (line >= FStyledEnd)
        return;
    // Lines after the edited ones move by LinesAdded; the edited lines are Line to
    // Line + LinesAdded (an insertion) or Line alone (a deletion).
    FStyledEnd = std::max(line + 1, FStyledEnd + linesAdded);
    const long shifted = FDirtyEnd > line ? std::max(line + 1, FDirtyEnd + linesAdded) : FDirtyEnd;
    FDirtyEnd = std::max(shifted, line + std::max(0, linesAdded) + 1);
}

TRangeInfo TSynMarkdownLexer::StyleLine(long line, TRangeInfo before)
{
    QsciScintilla* sci = editor();
    const long start = sci->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long end = sci->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    const long next = sci->SendScintilla(Sci::SCI_POSITIONFROMLINE, line + 1);
    // The editor's own bytes, read in place: nothing is copied or allocated per line.
    const auto* bytes = reinterpret_cast<const char*>(
        sci->SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    const std::string_view text(bytes ? bytes : "", bytes ? std::size_t(end - start) : 0);
    if (FUtf8)
        DecodeUtf8(text, FUnits, FByteOf);
    else
        DecodeBytes(text, FUnits, FByteOf);

    const TRangeInfo after = TokenizeLine(FSyn, FUnits, before, FTokens);
    ++FTokenizedLines;

    // The line's styles go to the end of the pending run; the line break keeps style 0.
    const std::size_t base = FStyles.size();
    FStyles.resize(base + std::size_t(next - start), char(StyleOf(TtkTokenKind::tkUnknown)));
    char* const styles = FStyles.data() + base;
    for (const TToken& token : FTokens) {
        if (token.Kind == TtkTokenKind::tkUnknown)
            continue;
        std::fill(styles + FByteOf[token.Start], styles + FByteOf[token.Start + token.Length],
                  char(StyleOf(token.Kind)));
    }
    SplitRuns(text, FUtf8, styles);
    return after;
}

// Hands the pending run of styles to the editor in one call: each styling call makes Scintilla
// revisit every line layout it keeps, so the calls are as few as the requests.
void TSynMarkdownLexer::FlushStyles()
{
    if (!FStyles.empty())
        editor()->SendScintilla(Sci::SCI_SETSTYLINGEX, std::uintptr_t(FStyles.size()), FStyles.data());
    FStyles.clear();
}

void TSynMarkdownLexer::StartStyling(long position)
{
    FlushStyles();
    editor()->SendScintilla(Sci::SCI_STARTSTYLING, position);
}

bool TSynMarkdownLexer::InFencedBlock(long line) const
{
    const QsciScintilla* sci = editor();
    if (!sci || line <= 0)
        return false;
    return RangeOfLineState(sci->SendScintilla(Sci::SCI_GETLINESTATE, line - 1)).State != 0;
}

void TSynMarkdownLexer::styleText(int start, int end)
{
    QsciScintilla* sci = editor();
    if (!sci)
        return;
    ++FStylingRequests;
    FUtf8 = sci->SendScintilla(Sci::SCI_GETCODEPAGE) == Sci::SC_CP_UTF8;
    const long lineCount = sci->SendScintilla(Sci::SCI_GETLINECOUNT);
    long line = sci->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(start));
    // The editor asks for the styles of the text before End, which is mostly the start of the
    // first line it does not paint: styling that line too would change styles outside the area
    // being painted, and Scintilla answers that by wrapping every line below again. At the end
    // of the text, the last line, even empty, so that every line has its state.
    const long length = sci->SendScintilla(Sci::SCI_GETLENGTH);
    const long stop = end > start && end < length ? end - 1 : std::max(start, end);
    const long last = std::min(lineCount - 1, sci->SendScintilla(Sci::SCI_LINEFROMPOSITION, stop));
    TRangeInfo state = line > 0 ? RangeOfLineState(sci->SendScintilla(Sci::SCI_GETLINESTATE, line - 1)) : TRangeInfo{};
    StartStyling(sci->SendScintilla(Sci::SCI_POSITIONFROMLINE, line));
    for (;;) {
        const TRangeInfo after = StyleLine(line, state);
        const long kept = sci->SendScintilla(Sci::SCI_GETLINESTATE, line);
        const long now = LineStateOf(after);
        if (now != kept)
            sci->SendScintilla(Sci::SCI_SETLINESTATE, line, now);
        state = after;
        // An unedited line whose end state is the one kept for it: the lines after it, up to
        // where colouring had reached, would come out exactly as they are. Skip them.
        if (now == kept && line >= FDirtyEnd && line + 1 < FStyledEnd) {
            FDirtyEnd = 0;
            line = FStyledEnd;
            if (line > last || line >= lineCount) {
                StartStyling(line < lineCount ? sci->SendScintilla(Sci::SCI_POSITIONFROMLINE, line)
                                              : sci->SendScintilla(Sci::SCI_GETLENGTH));
                return;
            }
            state = RangeOfLineState(sci->SendScintilla(Sci::SCI_GETLINESTATE, line - 1));
            StartStyling(sci->SendScintilla(Sci::SCI_POSITIONFROMLINE, line));
            continue;
        }
        if (line >= last)
            break;
        ++line;
    }
    FlushStyles();
    // Stopped where the editor asked. The lines below were tokenized from a state that may differ
    // from the new one, or edited since: from here on nothing counts as coloured.
    FStyledEnd = line + 1;
    FDirtyEnd = 0;
}
