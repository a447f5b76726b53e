// SPDX-License-Identifier: MIT
// The search across all memos: the panel docked under the editor, the searches it asks for, run
// off the window's thread, and the switch to a chosen result.
#include "app/FMain.h"

#include "app/Guard.h"
#include "app/MemoEditor.h"
#include "app/TitleListBox.h"
#include "search/FSearchAll.h"
#include "search/LineMatcher.h"
#include "search/SearchAllWorker.h"

#include <QAction>
#include <QDockWidget>

namespace {

// The find marks' look: a rounded box filled with red 255, green 120, blue 138 at 30 % opacity,
// under the text, without outline.
constexpr int FindMarkIndicator = 8;
constexpr long FindMarkColour = 0x8A78FF; // 0x00BBGGRR
constexpr int FindMarkAlpha = 77;

void DefineFindMarks(TMemoEditor* editor)
{
    editor->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, FindMarkIndicator, QsciScintillaBase::INDIC_ROUNDBOX);
    editor->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, FindMarkIndicator, FindMarkColour);
    editor->SendScintilla(QsciScintillaBase::SCI_INDICSETALPHA, FindMarkIndicator, FindMarkAlpha);
    editor->SendScintilla(QsciScintillaBase::SCI_INDICSETOUTLINEALPHA, FindMarkIndicator, 0L);
    editor->SendScintilla(QsciScintillaBase::SCI_INDICSETUNDER, FindMarkIndicator, 1L);
}

// The editor position of a 1-based line and 1-based UTF-16 column.
long EditorPosition(TMemoEditor* editor, int line, int column)
{
    const long lineStart = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line - 1);
    return editor->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS, lineStart, long(column - 1));
}

} // namespace

void TfrmMain::InitSearchAll()
{
    dckSearchAll = new QDockWidget(QStringLiteral("すべてのメモを検索"), this);
    dckSearchAll->setObjectName(QStringLiteral("dckSearchAll"));
    dckSearchAll->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    dckSearchAll->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::RightDockWidgetArea | Qt::LeftDockWidgetArea);
    frmSearchAll = new TfrmSearchAll(dckSearchAll);
    dckSearchAll->setWidget(frmSearchAll);
    addDockWidget(Qt::BottomDockWidgetArea, dckSearchAll);
    dckSearchAll->hide();
    FSearchAllWorker = new TSearchAllWorker(this);
    FSearchAllWorker->setObjectName(QStringLiteral("SearchAllWorker"));

    // These two run while the window is being destroyed too, so they touch only the worker.
    connect(frmSearchAll, &TfrmSearchAll::SearchChanged, FSearchAllWorker, &TSearchAllWorker::Cancel);
    connect(dckSearchAll, &QDockWidget::visibilityChanged, FSearchAllWorker,
            [worker = FSearchAllWorker, dock = dckSearchAll](bool visible) {
                if (!visible && !dock->isVisible())
                    worker->Cancel();
            });
    connect(frmSearchAll, &TfrmSearchAll::SearchRequested, this, Guarded([this] { StartSearchAll(); }));
    connect(frmSearchAll, &TfrmSearchAll::ResultChosen, this, [this](int id, int line, int charStart, int charEnd) {
        RunGuarded([&] { ShowSearchAllResult(id, line, charStart, charEnd); });
    });
    connect(FSearchAllWorker, &TSearchAllWorker::Found, this,
            [this](int, const std::vector<TMemoHits>& hits) { frmSearchAll->AddResults(hits); });
    connect(FSearchAllWorker, &TSearchAllWorker::Finished, this,
            [this](int, const TSearchAllSummary& summary, const QString& error) { frmSearchAll->EndResults(summary, error); });
}

void TfrmMain::actSearchAllExecute()
{
    const bool shown = dckSearchAll->isVisible();
    dckSearchAll->show();
    dckSearchAll->raise();
    if (!FSearchAllSized) {
        // The first time, the panel takes the lower third and leaves the editor the rest.
        FSearchAllSized = true;
        resizeDocks({dckSearchAll}, {qMax(height() / 3, dckSearchAll->minimumSizeHint().height())}, Qt::Vertical);
    }
    frmSearchAll->FocusSearchField();
    // Memos may have changed while the panel was closed.
    if (!shown && !frmSearchAll->SearchText().isEmpty())
        StartSearchAll();
}

// Starts a search with the panel's text and options over the memos of the title list: the
// current memo as the editor holds it, the others as stored.
void TfrmMain::StartSearchAll()
{
    FSearchAllWorker->Cancel();
    const QString pattern = frmSearchAll->SearchText();
    if (pattern.isEmpty()) {
        frmSearchAll->BeginResults();
        return;
    }
    TSynSearchOptions options;
    if (frmSearchAll->MatchWholeWord())
        options.Include(ssoWholeWord);
    if (frmSearchAll->MatchCase())
        options.Include(ssoMatchCase);
    const bool regularExpression = frmSearchAll->RegularExpression();
    std::unique_ptr<TLineMatcher> matcher;
    try {
        matcher = CreateLineMatcher(pattern, options, regularExpression);
    } catch (const ESearchError& e) {
        frmSearchAll->BeginResults(QString::fromUtf8(e.what()));
        return;
    }
    TSearchAllRequest request;
    request.File = dbMain.DataBase();
    request.Ids.reserve(FDocumentList.size());
    request.Titles.reserve(FDocumentList.size());
    for (const auto& document : FDocumentList) {
        request.Ids.push_back(document->Id());
        request.Titles.push_back(document->Title());
    }
    if (FEditingDocument && FEditingDocumentLoaded) {
        request.EditingId = FEditingDocument->Id();
        request.EditingText = edtMain->Text();
    }
    frmSearchAll->BeginResults();
    // A second matcher of the same search marks the matches of a chosen memo on this thread.
    FSearchAllMarker = CreateLineMatcher(pattern, options, regularExpression);
    FSearchAllWorker->Start(std::move(request), std::move(matcher));
}

// Makes the memo of a chosen result current by the normal switch, marks every match of the
// search in it, and selects the chosen match (Line 0: the title; then only the marks are made).
void TfrmMain::ShowSearchAllResult(int id, int line, int charStart, int /*charEnd*/)
{
    int row = -1;
    for (size_t i = 0; i < FDocumentList.size(); ++i)
        if (FDocumentList[i]->Id() == id)
            row = int(i);
    if (row < 0)
        return; // deleted since the search
    if (FEditingDocument != FDocumentList[size_t(row)].get()) {
        lsbTitle->SetItemIndex(row);
        ShowSelectedDocument();
        if (FEditingDocument != FDocumentList[size_t(row)].get())
            return;
    }
    MarkSearchAllMatches(line, charStart);
    edtMain->setFocus();
}

// Marks every match of the last search in the editor with the find marks, and selects the match of
// Line that begins at CharStart, else the first match from Line on, scrolling it into view.
void TfrmMain::MarkSearchAllMatches(int line, int charStart)
{
    if (!FSearchAllMarker)
        return;
    DefineFindMarks(edtMain);
    edtMain->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, FindMarkIndicator);
    edtMain->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0L, edtMain->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    long selectStart = -1;
    long selectEnd = -1;
    bool exact = false;
    SearchText(*FSearchAllMarker, edtMain->Text(), [&](int number, QStringView, const TLineMatches& matches) {
        for (const TLineMatch& match : matches) {
            const long start = EditorPosition(edtMain, number, match.CharStart);
            const long end = EditorPosition(edtMain, number, match.CharEnd);
            edtMain->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, start, end - start);
            if (line > 0 && !exact && number >= line && (selectStart < 0 || (number == line && match.CharStart == charStart))) {
                selectStart = start;
                selectEnd = end;
                exact = number == line && match.CharStart == charStart;
            }
        }
    });
    if (selectStart >= 0) {
        edtMain->SendScintilla(QsciScintillaBase::SCI_SETSEL, selectStart, selectEnd);
        edtMain->SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE, selectStart, selectEnd);
    }
}
