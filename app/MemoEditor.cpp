// SPDX-License-Identifier: MIT
#include "app/MemoEditor.h"
#include "search/LineEnds.h"

#include "app/QtColorRef.h"
#include "highlight/MarkdownListItem.h"
#include "highlight/SynMarkdownLexer.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QStringDecoder>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include <limits>
#include <utility>

namespace {

constexpr int LineNumberMargin = 0;
// A line longer than this is never taken for a list item that Enter continues.
constexpr long ListItemMaxBytes = 65536;

// The gutter font: Consolas where it is installed (Windows), else the system's fixed font.
QFont GutterFont()
{
    QFont font = QFontDatabase::families().contains(QStringLiteral("Consolas"))
                     ? QFont(QStringLiteral("Consolas"))
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // QScintilla takes a font's size in points only: 13 pixels at 96 dpi.
    font.setPointSizeF(13 * 72.0 / 96);
    return font;
}

// Pairs completed as they are typed: brackets and quotation marks.
QChar ClosingOf(QChar c)
{
    switch (c.unicode()) {
    case '(': return u')';
    case '[': return u']';
    case '{': return u'}';
    case '"': return u'"';
    case '\'': return u'\'';
    default: return QChar();
    }
}

bool IsClosing(QChar c)
{
    return c == u')' || c == u']' || c == u'}' || c == u'"' || c == u'\'';
}

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Ctrl with or without Shift; Ctrl+Alt is AltGr on Windows keyboards, which types characters.
bool IsControlChord(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ControlModifier) && !(modifiers & (Qt::AltModifier | Qt::MetaModifier));
}

// A key that changes the text in a writable editor: a character typed, a line break, a tab, or a
// deletion.
bool IsEditingKey(const QKeyEvent* event)
{
    const auto modifiers = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return modifiers == Qt::NoModifier;
    default:
        break;
    }
    const QString typed = event->text();
    return !typed.isEmpty() && typed.front().isPrint() && !IsControlChord(event->modifiers())
           && !(modifiers & Qt::MetaModifier);
}

// Files dragged onto the editor are not the editor's business: only text may be dropped in it.
// (A link dragged from a browser is a URL too, but not a local file: it is taken as text.)
bool CarriesFilesOnly(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

TMemoEditor::TMemoEditor(QWidget* parent) : QsciScintilla(parent)
{
    setUtf8(true);
    setEolMode(EolWindows);
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1);

    setWrapMode(WrapWord);
    UseLargeTextSettings();
    setIndentationsUseTabs(false);
    setTabWidth(4);
    setTabIndents(true);
    setBackspaceUnindents(true);
    setAutoIndent(true);
    setEdgeMode(EdgeNone);
    setFolding(NoFoldStyle);
    // Brace matching of our own: QScintilla's knows no angle brackets.
    setBraceMatching(NoBraceMatch);
    setMatchedBraceBackgroundColor(QColor(0xC0, 0xE0, 0xFF));
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & (SC_UPDATE_SELECTION | SC_UPDATE_CONTENT))
            HighlightBraces();
    });
    setFrameShape(QFrame::NoFrame);
    // An edit repaints the whole text area, not only the edited lines. Styling during a paint
    // that covers part of the area, when it changes anything below it (a line's state always
    // reaches the start of the next line), makes Scintilla wrap every line from the top of the
    // window to the end of the text again: seconds for a memo of megabytes, at every key that
    // opens or closes a code fence.
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length, int, int, int, int, int, int) {
                if (type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))
                    viewport()->update();
                if (FQuietChanges == 0)
                    TellEdit(position, type, text, length);
            });

    // Margins: line numbers only; the mark and the folding margins stay hidden.
    setMarginsFont(GutterFont());
    setMarginType(LineNumberMargin, NumberMargin);
    for (int margin = 1; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    SetShowLineNumbers(true);
    connect(this, &QsciScintilla::linesChanged, this, [this] { UpdateLineNumberWidth(); });
    // Zoomed line numbers need a wider gutter.
    connect(this, &QsciScintillaBase::SCN_ZOOM, this, [this] {
        UpdateLineNumberWidth();
        emit ZoomChanged(Zoom());
    });

    // Scroll bars only when needed; with word wrap there is nothing to scroll sideways.
    SendScintilla(SCI_SETHSCROLLBAR, 0);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    setAcceptDrops(true);

    connect(this, &QsciScintilla::textChanged, this, [this] { FMarkLine = -1; });
}

// What keeps a memo of many megabytes quick to show, switch and type in.
void TMemoEditor::UseLargeTextSettings()
{
    // QScintilla turns annotations on, and with word wrap on every inserted line is then laid out
    // one by one just to be measured. The memo editor shows no annotations.
    setAnnotationDisplay(AnnotationHidden);
    // Word wrap sets a layout cache of one slot per line of the text: every styling call and every
    // edit then visits all of them, and the layouts of a 10 MB memo take over 100 MB. Keep the
    // layouts of the lines on screen only.
    SendScintilla(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    // The widths of short runs of text, kept so that laying a line out does not shape its words
    // again (the highlighter keeps runs short): room for the words and characters of a large
    // vocabulary, instead of Scintilla's 1,024. An entry takes memory only once used.
    SendScintilla(SCI_SETPOSITIONCACHE, 65536);
    // Only changes of the text concern the window and the highlighter; style and line-state
    // changes, sent by the thousand while a memo is coloured, and mark changes, thousands per
    // Find, are not reported.
    SendScintilla(SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT);
}

// The editor holds UTF-8. Text goes in and comes out by length, never as a C string, so a U+0000
// does not cut it; and the decoder keeps a leading U+FEFF, which QString::fromUtf8 would drop.
QString TMemoEditor::Text() const
{
    LoadRestOfText();
    if (HasRestOfText())
        return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom).decode(TextUtf8());
    const auto length = qsizetype(SendScintilla(SCI_GETLENGTH));
    const auto* bytes = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, length));
}

QByteArray TMemoEditor::TextUtf8() const
{
    LoadRestOfText();
    const auto length = qsizetype(SendScintilla(SCI_GETLENGTH));
    const auto* bytes = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    QByteArray text(bytes, length);
    text += RestOfText(); // nothing once the whole text is in
    return text;
}

void TMemoEditor::SetText(const QString& value)
{
    SetTextUtf8(value.toUtf8());
}

void TMemoEditor::SetTextUtf8(QByteArrayView bytes)
{
    DropRestOfText();
    const bool readOnly = isReadOnly();
    SendScintilla(SCI_SETREADONLY, 0UL);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    ReplaceAllQuietly(bytes);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_GOTOPOS, 0L);
    SendScintilla(SCI_SETREADONLY, readOnly ? 1UL : 0UL);
    UpdateLineNumberWidth();
}

namespace {

// Below this a text goes in whole: filling the editor takes a few milliseconds at most.
constexpr qsizetype FirstScreensMinimum = qsizetype(1) << 20;
// The part put in first: up to the first line break after this many bytes, which is more than
// any window shows of the text's start (were the break much later, the text goes in whole).
constexpr qsizetype FirstScreensBytes = qsizetype(64) << 10;
constexpr qsizetype FirstScreensMaximum = qsizetype(1) << 20;

// The number of lines of Bytes as the editor counts them.
long LineCountOf(QByteArrayView bytes)
{
    return long(TLineEnds(reinterpret_cast<const unsigned char*>(bytes.data()), std::size_t(bytes.size())).Count());
}

// Loads the rest of an editor's text once the editor has been painted, and at the latest before
// any input event is delivered to any object: a key or a click always meets the whole text.
class TRestOfTextLoader : public QObject
{
public:
    explicit TRestOfTextLoader(const TMemoEditor* editor)
        : QObject(const_cast<TMemoEditor*>(editor)), FEditor(editor)
    {
        QCoreApplication::instance()->installEventFilter(this);
        // When the window is never shown, after half a second.
        QTimer::singleShot(500, this, [this] { FEditor->LoadRestOfText(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            // Right after this paint reaches the screen.
            if (watched == FEditor->viewport() && !FPainted) {
                FPainted = true;
                QTimer::singleShot(0, this, [this] { FEditor->LoadRestOfText(); });
            }
            break;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::ContextMenu:
            FEditor->LoadRestOfText(); // deletes this object later
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const TMemoEditor* FEditor;
    bool FPainted = false;
};

} // namespace

void TMemoEditor::SetTextUtf8FirstScreens(const QByteArray& bytes)
{
    const qsizetype lineEnd =
        bytes.size() >= FirstScreensMinimum ? bytes.indexOf('\n', FirstScreensBytes) : qsizetype(-1);
    if (lineEnd < 0 || lineEnd >= FirstScreensMaximum || lineEnd + 1 == bytes.size()) {
        SetTextUtf8(bytes);
        return;
    }
    SetTextUtf8(QByteArrayView(bytes).first(lineEnd + 1));
    // The gutter is as wide as the whole text needs from the start, so nothing moves later.
    UpdateLineNumberWidth(LineCountOf(bytes));
    FRestOfText = bytes; // shared, not copied
    FRestOffset = lineEnd + 1;
    FRestLoader = new TRestOfTextLoader(this);
}

void TMemoEditor::LoadRestOfText() const
{
    const QByteArrayView rest = RestOfText();
    if (rest.isEmpty())
        return;
    const bool readOnly = isReadOnly();
    SendScintilla(SCI_SETREADONLY, 0UL);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    ReserveRoom(SendScintilla(SCI_GETLENGTH) + rest.size());
    const bool appended = AppendQuietly(rest);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_SETREADONLY, readOnly ? 1UL : 0UL);
    if (!appended) {
        // Scintilla takes no change while it reports one. The rest stays to come (the text's
        // readers add it meanwhile) and is tried again as soon as that is over.
        QTimer::singleShot(0, FRestLoader, [this] { LoadRestOfText(); });
        return;
    }
    FRestOfText.clear();
    std::exchange(FRestLoader, nullptr)->deleteLater();
}

QByteArrayView TMemoEditor::RestOfText() const
{
    return FRestOfText.isEmpty() ? QByteArrayView() : QByteArrayView(FRestOfText).sliced(FRestOffset);
}

void TMemoEditor::DropRestOfText()
{
    FRestOfText.clear();
    delete std::exchange(FRestLoader, nullptr);
}

// QScintilla copies the text of every change it is told of and converts the copy to UTF-16 for
// accessibility tools: for a memo of megabytes, tens of milliseconds and megabytes of memory at
// each load and again for the text it replaces. Unless such a tool is listening, the editor tells
// nothing while the whole text is replaced, and the listeners of SCN_MODIFIED (the highlighter,
// QScintilla's textChanged and linesChanged) then hear of the removal and the insertion without
// their text, which none of them reads.
void TMemoEditor::ReplaceAllQuietly(QByteArrayView bytes)
{
    // The index of UTF-16 positions is built again when it is next needed, not for every memo shown.
    if (FUtf16Index) {
        SendScintilla(SCI_RELEASELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
        FUtf16Index = false;
    }
    ++FQuietChanges;
    const auto told = qScopeGuard([this] { --FQuietChanges; });
    const long oldLength = SendScintilla(SCI_GETLENGTH);
    const long oldLines = SendScintilla(SCI_GETLINECOUNT);
    const bool quiet = WithoutChangeNotices([this, bytes] {
        SendScintilla(SCI_CLEARALL);
        ReserveRoom(bytes.size());
        SendScintilla(SCI_ADDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
    });
    if (!quiet)
        return;
    if (oldLength > 0)
        TellChange(SC_MOD_DELETETEXT, 0, oldLength, 1 - oldLines);
    if (!bytes.isEmpty())
        TellChange(SC_MOD_INSERTTEXT, 0, bytes.size(), SendScintilla(SCI_GETLINECOUNT) - 1);
}

// Runs Change with Scintilla's change notices off, unless an accessibility tool is listening, which
// must hear of every change. True when they were off: the caller then tells the listeners itself.
bool TMemoEditor::WithoutChangeNotices(const std::function<void()>& change) const
{
    if (QAccessible::isActive()) {
        change();
        return false;
    }
    const long mask = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, 0UL);
    const auto restore = qScopeGuard([this, mask] { SendScintilla(SCI_SETMODEVENTMASK, mask); });
    change();
    return true;
}

void TMemoEditor::TellEdit(long position, int type, const char* text, long length)
{
    if (type & SC_MOD_INSERTTEXT) {
        if (text) {
            emit TextInserted(position, QByteArrayView(text, length));
            return;
        }
        // Scintilla hands the inserted text along; read it from the editor should it not.
        QByteArray inserted(length + 1, Qt::Uninitialized);
        SendScintilla(SCI_GETTEXTRANGE, position, position + length, inserted.data());
        inserted.chop(1);
        emit TextInserted(position, inserted);
    } else if (type & SC_MOD_DELETETEXT) {
        emit TextRemoved(position, length);
    }
}

// Tells the listeners of SCN_MODIFIED (the highlighter, QScintilla's textChanged and linesChanged)
// of a change made without notices, as Scintilla would, but without its text, which none of them reads.
void TMemoEditor::TellChange(int type, long position, long length, long linesAdded) const
{
    emit const_cast<TMemoEditor*>(this)->SCN_MODIFIED(int(position), type | SC_PERFORMED_USER, nullptr, int(length),
                                                      int(linesAdded), 0, 0, 0, 0, 0);
}

// Room for a text of Length bytes and for what is typed next. The text alone would fill the
// editor's buffers, and the first key would make it copy the text and its styles into new buffers
// of a sixth more: a pause of a tenth of a second for a memo of 10 MB.
void TMemoEditor::ReserveRoom(qsizetype length) const
{
    const qsizetype room = length + length / 6 + 65536;
    if (room < std::numeric_limits<int>::max())
        SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(room));
}

// Adds Bytes at the end, told as ReplaceAllQuietly tells its insertion. The caret, the selection,
// the undo steps and the modified state stay as they are. False when Scintilla refused the change.
bool TMemoEditor::AppendQuietly(QByteArrayView bytes) const
{
    ++FQuietChanges;
    const auto told = qScopeGuard([this] { --FQuietChanges; });
    const long position = SendScintilla(SCI_GETLENGTH);
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    const bool quiet = WithoutChangeNotices([this, bytes] {
        SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
    });
    if (SendScintilla(SCI_GETLENGTH) != position + bytes.size())
        return false;
    if (quiet)
        TellChange(SC_MOD_INSERTTEXT, position, bytes.size(), SendScintilla(SCI_GETLINECOUNT) - lines);
    return true;
}

void TMemoEditor::ClearUndo()
{
    SendScintilla(SCI_EMPTYUNDOBUFFER);
}

void TMemoEditor::SetSelText(const QString& value)
{
    if (isReadOnly())
        return;
    if (hasSelectedText())
        replaceSelectedText(value);
    else
        insert(value);
}

int TMemoEditor::SelStart() const
{
    return OffsetOfPosition(SendScintilla(SCI_GETSELECTIONSTART));
}

int TMemoEditor::SelLength() const
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long end = SendScintilla(SCI_GETSELECTIONEND);
    return int(SendScintilla(SCI_COUNTCODEUNITS, start, end));
}

void TMemoEditor::SetShowLineNumbers(bool value)
{
    FShowLineNumbers = value;
    UpdateLineNumberWidth();
}

// Scintilla keeps colours in the COLORREF layout.
QColor TMemoEditor::LineNumberColor() const
{
    return ToQColor(TColorRef(SendScintilla(SCI_STYLEGETFORE, STYLE_LINENUMBER)));
}

QColor TMemoEditor::LineNumberBackgroundColor() const
{
    return ToQColor(TColorRef(SendScintilla(SCI_STYLEGETBACK, STYLE_LINENUMBER)));
}

void TMemoEditor::SetSelectionColor(const QColor& color)
{
    FSelectionColor = color;
    setSelectionBackgroundColor(color);
}

void TMemoEditor::UpdateLineNumberWidth()
{
    UpdateLineNumberWidth(lines() + LineCountOf(RestOfText()) - 1);
}

void TMemoEditor::UpdateLineNumberWidth(long lineCount)
{
    if (!FShowLineNumbers) {
        setMarginWidth(LineNumberMargin, 0);
        return;
    }
    // Room for the largest line number and one more digit, so the gutter rarely changes width.
    const QString digits(QString::number(qMax(lineCount, 1L)).size() + 1, u'9');
    setMarginWidth(LineNumberMargin, digits);
}

// Highlights the partner of a bracket just before or at the caret (the one before wins), as the
// editor's brace matching does; a bracket without partner is left plain.
void TMemoEditor::HighlightBraces()
{
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    auto isBracket = [this](long at) {
        if (at < 0 || at >= SendScintilla(SCI_GETLENGTH))
            return false;
        const long c = SendScintilla(SCI_GETCHARAT, at);
        return c > 0 && c < 0x80 && FBrackets.contains(QChar(char16_t(c)));
    };
    for (const long at : {pos - 1, pos}) {
        if (!isBracket(at))
            continue;
        const long partner = SendScintilla(SCI_BRACEMATCH, at, 0L);
        if (partner >= 0) {
            FHighlightedBraces = {at, partner};
            SendScintilla(SCI_BRACEHIGHLIGHT, at, partner);
            return;
        }
    }
    FHighlightedBraces = {-1, -1};
    SendScintilla(SCI_BRACEHIGHLIGHT, -1L, -1L);
}

void TMemoEditor::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly() && IsEditingKey(event))
        emit ReadOnlyKeyTyped();
    // A Ctrl chord is a command or nothing: the editor would type the character of a chord it has
    // no command for (Ctrl+1 typed "1").
    if (IsControlChord(event->modifiers()) && !event->text().isEmpty()) {
        QKeyEvent command(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                          event->nativeVirtualKey(), event->nativeModifiers(), QString(), event->isAutoRepeat(),
                          event->count());
        QsciScintilla::keyPressEvent(&command);
        event->setAccepted(command.isAccepted());
        return;
    }
    if (ContinueList(event)) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!isReadOnly() && plain && typed.size() == 1) {
        if (SkipClosing(typed[0]) || CompletePair(typed[0])) {
            event->accept();
            return;
        }
    }
    if (EnhancedHomeEnd(event)) {
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

// Typing a closing bracket or quote right before the same character, which the editor inserted as
// the partner of an opening one, steps over it instead of doubling it.
bool TMemoEditor::SkipClosing(QChar typed)
{
    if (!IsClosing(typed) || hasSelectedText())
        return false;
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const long next = SendScintilla(SCI_GETCHARAT, pos);
    if (next != typed.unicode())
        return false;
    SendScintilla(SCI_GOTOPOS, pos + 1);
    return true;
}

// Typing an opening bracket or quote inserts its partner after the caret, or surrounds the
// selection with the pair. The partner is left out where it would get in the way: before a word
// character, and for quotes after one (an apostrophe inside a word).
bool TMemoEditor::CompletePair(QChar typed)
{
    const QChar closing = ClosingOf(typed);
    if (closing.isNull())
        return false;
    if (hasSelectedText()) {
        const QString selected = selectedText();
        beginUndoAction();
        replaceSelectedText(QString(typed) + selected + closing);
        endUndoAction();
        return true;
    }
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const long length = SendScintilla(SCI_GETLENGTH);
    const QChar next = pos < length ? QChar(char16_t(SendScintilla(SCI_GETCHARAT, pos) & 0xFF)) : QChar(u' ');
    if (next.unicode() < 0x80 && IsWordChar(next))
        return false;
    if (typed == closing && pos > 0) {
        const long before = SendScintilla(SCI_POSITIONBEFORE, pos);
        const QString previous = text(int(before), int(pos));
        if (!previous.isEmpty() && IsWordChar(previous.back()))
            return false;
    }
    beginUndoAction();
    insert(QString(typed) + closing);
    SendScintilla(SCI_GOTOPOS, pos + 1);
    endUndoAction();
    return true;
}

// Home and End go first to the first and the last non-blank character of the line, and to the
// very start or end when the caret is already there.
bool TMemoEditor::EnhancedHomeEnd(QKeyEvent* event)
{
    const auto modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool extend = modifiers == Qt::ShiftModifier;
    if (modifiers != Qt::NoModifier && !extend)
        return false;
    if (event->key() == Qt::Key_Home) {
        SendScintilla(extend ? SCI_VCHOMEWRAPEXTEND : SCI_VCHOMEWRAP);
        return true;
    }
    if (event->key() != Qt::Key_End)
        return false;
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, pos);
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, line);
    long lastText = lineEnd;
    while (lastText > lineStart) {
        const long c = SendScintilla(SCI_GETCHARAT, lastText - 1);
        if (c != ' ' && c != '\t')
            break;
        --lastText;
    }
    const long target = (pos == lastText || lastText == lineStart) ? lineEnd : lastText;
    if (extend)
        SendScintilla(SCI_SETCURRENTPOS, target);
    else
        SendScintilla(SCI_GOTOPOS, target);
    SendScintilla(SCI_CHOOSECARETX);
    return true;
}

void TMemoEditor::inputMethodEvent(QInputMethodEvent* event)
{
    if (isReadOnly() && !event->commitString().isEmpty())
        emit ReadOnlyKeyTyped();
    QsciScintilla::inputMethodEvent(event);
}

// Enter at the end of a Markdown list item starts the next item, and on an empty item ends the
// list, each as one undo step. Only with auto-indent on, and not in a fenced code block: otherwise
// Enter is the editor's own.
bool TMemoEditor::ContinueList(const QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || isReadOnly() || !autoIndent())
        return false;
    if (SendScintilla(SCI_GETSELECTIONS) != 1 || hasSelectedText())
        return false;
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, pos);
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, line);
    if (pos != lineEnd || lineEnd - lineStart > ListItemMaxBytes || InFencedBlock(line))
        return false;
    const TListContinuation next = ContinueListItem(text(int(lineStart), int(lineEnd)));
    if (next.Kind == TListContinuation::lcNone)
        return false;
    beginUndoAction();
    if (next.Kind == TListContinuation::lcEnd) {
        SendScintilla(SCI_SETSEL, lineStart, lineEnd);
        SendScintilla(SCI_REPLACESEL, 0UL, "");
    } else {
        const long eolMode = SendScintilla(SCI_GETEOLMODE);
        const char* lineBreak = eolMode == SC_EOL_CRLF ? "\r\n" : eolMode == SC_EOL_CR ? "\r" : "\n";
        const QByteArray inserted = QByteArray(lineBreak) + next.Prefix.toUtf8();
        SendScintilla(SCI_REPLACESEL, 0UL, inserted.constData());
    }
    endUndoAction();
    SendScintilla(SCI_CHOOSECARETX);
    return true;
}

bool TMemoEditor::InFencedBlock(long line) const
{
    const auto* markdown = qobject_cast<const TSynMarkdownLexer*>(lexer());
    return markdown && markdown->InFencedBlock(line);
}

int TMemoEditor::ColumnOf(long position) const
{
    const long line = SendScintilla(SCI_LINEFROMPOSITION, position);
    return int(SendScintilla(SCI_COUNTCODEUNITS, SendScintilla(SCI_POSITIONFROMLINE, line), position));
}

// The position of a line and column, or the nearest one the text has: the end of the text past
// its last line, the end of the line past its last column, before a character whose UTF-16 pair
// the column would split.
long TMemoEditor::PositionAt(int line, int column) const
{
    const long lineCount = SendScintilla(SCI_GETLINECOUNT);
    if (line < 0)
        return 0;
    if (line >= lineCount)
        return SendScintilla(SCI_GETLENGTH);
    const long start = SendScintilla(SCI_POSITIONFROMLINE, long(line));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, long(line));
    if (column <= 0)
        return start;
    if (column >= SendScintilla(SCI_COUNTCODEUNITS, start, end))
        return end;
    // Scintilla answers 0 for a column inside a surrogate pair.
    for (int c = column; c > 0; --c)
        if (const long at = SendScintilla(SCI_POSITIONRELATIVECODEUNITS, start, long(c)); at > start)
            return at;
    return start;
}

TMemoPlace TMemoEditor::Place() const
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long anchor = SendScintilla(SCI_GETANCHOR);
    const long topRow = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long topLine = SendScintilla(SCI_DOCLINEFROMVISIBLE, topRow);
    TMemoPlace place;
    place.CaretLine = int(SendScintilla(SCI_LINEFROMPOSITION, caret));
    place.CaretColumn = ColumnOf(caret);
    place.AnchorLine = int(SendScintilla(SCI_LINEFROMPOSITION, anchor));
    place.AnchorColumn = ColumnOf(anchor);
    place.TopLine = int(topLine);
    place.TopSubLine = int(qMax(0L, topRow - SendScintilla(SCI_VISIBLEFROMDOCLINE, topLine)));
    return place;
}

void TMemoEditor::SetPlace(const TMemoPlace& place)
{
    // A place past the first screens of a large memo needs the rest of its text.
    const long loadedLines = SendScintilla(SCI_GETLINECOUNT) - 1;
    if (HasRestOfText() && qMax(qMax(place.CaretLine, place.AnchorLine), place.TopLine) >= loadedLines)
        LoadRestOfText();
    const long caret = PositionAt(place.CaretLine, place.CaretColumn);
    const long anchor = PositionAt(place.AnchorLine, place.AnchorColumn);
    SendScintilla(SCI_SETSEL, anchor, caret);
    SendScintilla(SCI_CHOOSECARETX);
    const long topLine = qBound(0L, long(place.TopLine), SendScintilla(SCI_GETLINECOUNT) - 1);
    const long subLine = qBound(0L, long(place.TopSubLine), SendScintilla(SCI_WRAPCOUNT, topLine) - 1);
    SendScintilla(SCI_SETFIRSTVISIBLELINE, SendScintilla(SCI_VISIBLEFROMDOCLINE, topLine) + subLine);
}

int TMemoEditor::Zoom() const
{
    return int(SendScintilla(SCI_GETZOOM));
}

void TMemoEditor::SetZoom(int value)
{
    SendScintilla(SCI_SETZOOM, long(value));
}

void TMemoEditor::keyReleaseEvent(QKeyEvent* event)
{
    QsciScintilla::keyReleaseEvent(event);
    emit KeyUp();
}

void TMemoEditor::mouseReleaseEvent(QMouseEvent* event)
{
    QsciScintilla::mouseReleaseEvent(event);
    emit MouseUp();
}

void TMemoEditor::dragEnterEvent(QDragEnterEvent* event)
{
    if (CarriesFilesOnly(event->mimeData())) {
        event->ignore();
        return;
    }
    QsciScintilla::dragEnterEvent(event);
}

void TMemoEditor::dragMoveEvent(QDragMoveEvent* event)
{
    if (CarriesFilesOnly(event->mimeData())) {
        event->ignore();
        return;
    }
    QsciScintilla::dragMoveEvent(event);
}

void TMemoEditor::dropEvent(QDropEvent* event)
{
    if (CarriesFilesOnly(event->mimeData())) {
        event->ignore();
        return;
    }
    QsciScintilla::dropEvent(event);
}
