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

#include <algorithm>

namespace {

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
    FSearchAllPattern = pattern;
    FSearchAllOptions = options;
    FSearchAllRegex = regularExpression;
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

// Marks every match of the last search in the editor with the find marks, as a find does, and
// selects the match of Line that begins at CharStart, else the first match from Line on (the memo
// may have changed since the search), scrolling it into view.
void TfrmMain::MarkSearchAllMatches(int line, int charStart)
{
    if (FSearchAllPattern.isEmpty())
        return;
    MarkAllMatches(FSearchAllPattern, FSearchAllOptions, FSearchAllRegex);
    if (line <= 0)
        return;
    const std::vector<TSynIndicatorRange> marks = edtMain->IndicatorRanges(FindMarkId);
    auto chosen = std::find_if(marks.begin(), marks.end(),
                               [&](const TSynIndicatorRange& m) { return m.Line == line && m.CharStart == charStart; });
    if (chosen == marks.end())
        chosen = std::find_if(marks.begin(), marks.end(), [&](const TSynIndicatorRange& m) { return m.Line >= line; });
    if (chosen == marks.end())
        return;
    const long start = EditorPosition(edtMain, chosen->Line, chosen->CharStart);
    const long end = EditorPosition(edtMain, chosen->Line, chosen->CharEnd);
    edtMain->SendScintilla(QsciScintillaBase::SCI_SETSEL, start, end);
    edtMain->SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE, start, end);
}
