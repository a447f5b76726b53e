// SPDX-License-Identifier: MIT
// Find: the find state, the find dialog, searching with wrap-around and the marks on all matches.
#include "app/FMain.h"

#include "app/Guard.h"
#include "app/MemoEditor.h"
#include "app/SearchProgress.h"
#include "app/UCommon.h"
#include "search/FFindDialog.h"
#include "search/SynEditRegexSearch.h"
#include "search/SynEditSearch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>

#include <limits>

// Registering the marks' look, adding and removing them use this one kind.
const QUuid TfrmMain::FindMarkId(QStringLiteral("{6f1c9a52-3d0e-4b7a-9c51-2e8d4f7b0a13}"));

void TfrmMain::InitFind()
{
    SynEditSearch = std::make_unique<TSynEditSearch>();
    SynEditRegexSearch = std::make_unique<TSynEditRegexSearch>();
    frmFindDialog = new TfrmFindDialog(this);
    connect(frmFindDialog, &TfrmFindDialog::NextClicked, this, Guarded([this] {
                SetFindOptions();
                Find(frmFindDialog->rdbUp->isChecked());
            }));
    FFindOptions = {};
    FFindText.clear();
    FHighlighted = false;
    // A rounded box filled with red 255, green 120, blue 138 at 30 % opacity, under the text, with
    // no outline.
    TSynIndicatorSpec look;
    look.Style = TSynIndicatorStyle::sisRoundedFilledRectangle;
    look.Foreground = QColor(0, 0, 0, 0);
    look.Background = QColor::fromRgbF(255 / 255.0f, 120 / 255.0f, 138 / 255.0f, 0.3f);
    edtMain->RegisterIndicatorSpec(FindMarkId, look);
    // Searches through the memo run off the window's thread, with a progress dialog when long.
    edtMain->RunSearchWork = [this](TSearchRun& run, bool replacing, const std::function<void()>& work) {
        TSearchProgress::Run(this, run, replacing, work);
    };
}

void TfrmMain::SetFindOptions()
{
    FFindText = frmFindDialog->edtFind->text();
    FFindOptions = {};
    if (frmFindDialog->ckbMatchWholeWord->isChecked())
        FFindOptions.Include(ssoWholeWord);
    if (frmFindDialog->ckbMatchCase->isChecked())
        FFindOptions.Include(ssoMatchCase);
    FFindEngine = frmFindDialog->ckbRegularExpression->isChecked()
                      ? static_cast<TSynEditSearchCustom*>(SynEditRegexSearch.get())
                      : SynEditSearch.get();
}

void TfrmMain::Find(bool backward)
{
    if (FFindText.isEmpty())
        return;
    // The marks and both searches share one budget; a cancelled find ends without a word.
    TSearchRun run(TSearchRun::BudgetFor(edtMain->ByteLength()));
    edtMain->SetSearchRun(&run);
    const auto endRun = qScopeGuard([this] { edtMain->SetSearchRun(nullptr); });
    try {
        edtMain->SetSearchEngine(FFindEngine);
        StartMatchMarking(FFindText, FFindOptions);
        const TSynSearchOptions options = backward ? FFindOptions.With(ssoBackwards) : FFindOptions;
        if (edtMain->SearchReplace(FFindText, QString(), options) != 0)
            return;
        const int previous = edtMain->SelStart();
        // Past the end counts as the end: the text need not be measured (or converted) for that.
        edtMain->SetSelStart(backward ? std::numeric_limits<int>::max() : 0);
        if (edtMain->SearchReplace(FFindText, QString(), options) != 0)
            return;
        ShowInfoMessage(QStringLiteral("見つかりませんでした。"));
        edtMain->SetSelStart(previous);
    } catch (const ESearchCancelled&) {
    }
}

void TfrmMain::StartMatchMarking(const QString& pattern, TSynSearchOptions options)
{
    if (pattern.isEmpty())
        return;
    TSynEditSearchCustom* engine = edtMain->SearchEngine();
    engine->SetOptions(options);
    engine->SetPattern(pattern.toStdU16String());
    FHighlighted = true;
    MarkAllMatches();
}

void TfrmMain::MarkAllMatches(const QString& pattern, TSynSearchOptions options, bool regex)
{
    edtMain->SetSearchEngine(regex ? static_cast<TSynEditSearchCustom*>(SynEditRegexSearch.get())
                                   : SynEditSearch.get());
    try {
        StartMatchMarking(pattern, options.Without(ssoBackwards));
    } catch (const ESearchCancelled&) {
    }
}

void TfrmMain::MarkAllMatches()
{
    if (!FHighlighted)
        return;
    TSynEditSearchCustom* engine = edtMain->SearchEngine();
    if (!engine || engine->Pattern().empty())
        return;
    edtMain->ClearIndicators(FindMarkId, true, -1);
    try {
        edtMain->MarkAll(*engine, FindMarkId);
    } catch (const ESearchLimitError&) {
        // A pattern stopped by the match limit or the run's budget leaves no marks behind, nor
        // does a cancelled run.
        RemoveFindMarks();
        throw;
    } catch (const ESearchCancelled&) {
        RemoveFindMarks();
        throw;
    }
}

void TfrmMain::RemoveFindMarks()
{
    edtMain->ClearIndicators(FindMarkId, true, -1);
    FHighlighted = false;
}

void TfrmMain::actFindExecute() { SearchDialogs::ShowBesideOwner(frmFindDialog, FFindDialogPlaced); }
void TfrmMain::actFindNextExecute() { Find(false); }
void TfrmMain::actFindPreviousExecute() { Find(true); }
void TfrmMain::actRemoveFindMarkExecute() { RemoveFindMarks(); }
