// SPDX-License-Identifier: MIT
// Replace: the replace dialog, the question before each replacement and the replace run with its
// wrap-around passes.
#include "app/FMain.h"

#include "app/Dialogs.h"
#include "app/Guard.h"
#include "app/MemoEditor.h"
#include "app/UCommon.h"
#include "search/FFindDialog.h"
#include "search/FReplaceConfirmDialog.h"
#include "search/FReplaceDialog.h"
#include "search/SynEditRegexSearch.h"
#include "search/SynEditSearch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScopeGuard>

void TfrmMain::CreateReplaceDialogs()
{
    frmReplaceDialog = new TfrmReplaceDialog(this);
    connect(frmReplaceDialog, &TfrmReplaceDialog::ExecuteClicked, this, Guarded([this] { Replace(); }));
    frmReplaceConfirmDialog = new TfrmReplaceConfirmDialog(this);
    edtMain->OnReplaceText = [this](const QString& search, const QString& replacement, int line, int column) {
        return edtMainReplaceText(search, replacement, line, column);
    };
}

TSynReplaceAction TfrmMain::edtMainReplaceText(const QString&, const QString&, int, int)
{
    ++FReplaceCount;
    frmReplaceConfirmDialog->SetWord(edtMain->SelText());
    switch (Dialogs().ShowModal(*frmReplaceConfirmDialog)) {
    case TfrmReplaceConfirmDialog::mrYes:
        return raReplace;
    case TfrmReplaceConfirmDialog::mrNo:
        return raSkip;
    case TfrmReplaceConfirmDialog::mrYesToAll:
        FReplaceCount = -2;
        return raReplaceAll;
    default:
        FReplaceCount = -1;
        return raCancel;
    }
}

void TfrmMain::Replace()
{
    const QString search = frmReplaceDialog->edtFind->text();
    const QString replacement = frmReplaceDialog->edtReplace->text();
    frmReplaceDialog->close();
    if (search.isEmpty())
        return;
    // The editor is read-only for a read-only memo (and for one whose text could not be read):
    // a replace must not change it behind the user's back.
    if (edtMain->ReadOnly()) {
        ShowInfoMessage(QStringLiteral("読み取り専用のメモは置換できません。"));
        return;
    }
    RemoveFindMarks();
    frmReplaceConfirmDialog->move(frmReplaceDialog->pos());
    edtMain->SetSearchEngine(frmReplaceDialog->ckbRegularExpression->isChecked()
                                 ? static_cast<TSynEditSearchCustom*>(SynEditRegexSearch.get())
                                 : SynEditSearch.get());
    TSynSearchOptions options{ssoReplace, ssoReplaceAll, ssoPrompt};
    if (frmReplaceDialog->ckbMatchWholeWord->isChecked())
        options.Include(ssoWholeWord);
    if (frmReplaceDialog->ckbMatchCase->isChecked())
        options.Include(ssoMatchCase);

    // One run is one undo step, and text it inserted is never matched again by it, so each match
    // is replaced once even when "すべてはい(&A)" goes over the whole text once more. Its passes
    // share one budget.
    TSearchRun run(TSearchRun::BudgetFor(edtMain->ByteLength()));
    edtMain->SetSearchRun(&run);
    edtMain->ForgetReplacedText();
    edtMain->beginUndoAction();
    bool undoRun = false;
    const auto endRun = qScopeGuard([&] {
        edtMain->endUndoAction();
        edtMain->ForgetReplacedText();
        edtMain->SetSearchRun(nullptr);
        if (undoRun)
            edtMain->undo();
    });
    const auto searchReplace = [&](TSynSearchOptions o) {
        try {
            return edtMain->SearchReplace(search, replacement, o);
        } catch (const ESearchLimitError&) {
            // A pattern stopped by the match limit or the budget: the run is taken back, the text
            // is as before.
            undoRun = edtMain->ReplacedSinceForget() > 0;
            throw;
        } catch (const ESearchCancelled&) {
            // So is a cancelled run, without a word.
            undoRun = edtMain->ReplacedSinceForget() > 0;
            throw;
        }
    };

    const auto passes = [&] {
        FReplaceCount = 0;
        const int start = edtMain->SelStart();
        bool found = searchReplace(options) > 0;
        while (FReplaceCount >= 0) {
            edtMain->SetSelStart(0);
            FReplaceCount = 0;
            if (searchReplace(options) > 0)
                found = true;
            if (FReplaceCount == 0) {
                if (!found)
                    ShowInfoMessage(QStringLiteral("見つかりませんでした。"));
                edtMain->SetSelStart(start);
                return;
            }
            if (FReplaceCount == 1)
                return;
        }
        if (FReplaceCount == -2) {
            options.Exclude(ssoPrompt);
            const int caret = edtMain->SelStart();
            edtMain->SetSelStart(0);
            if (searchReplace(options) == 0)
                edtMain->SetSelStart(caret);
        }
    };
    try {
        passes();
    } catch (const ESearchCancelled&) {
    }
}

void TfrmMain::actReplaceExecute() { SearchDialogs::ShowBesideOwner(frmReplaceDialog, FReplaceDialogPlaced); }
