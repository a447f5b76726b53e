// SPDX-License-Identifier: MIT
// The edit journal of the current memo: every change of the editor's text is recorded in it as it
// is made, and a write-back empties it. At start, journals left by a program that did not end
// (a crash, a kill, a power cut) are replayed into memo.db before the memos are listed.
#include "app/FMain.h"

#include "app/MemoEditor.h"
#include "app/UCommon.h"
#include "storage/MEditJournal.h"
#include "storage/MJournalRecovery.h"
#include "storage/MTrash.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

bool TfrmMain::EditJournalEnabled = true;

namespace {

// The title of a memo for a message: its stored title, or a description when it is gone.
QString RecoveredLine(const QString& title, const TJournalRecovery& plan, const QString& newTitle)
{
    using TKind = TJournalRecovery::TKind;
    const QString amount = QStringLiteral("%1 か所の変更（%2 文字の追加、%3 文字の削除）")
                               .arg(plan.Changes)
                               .arg(plan.InsertedChars)
                               .arg(plan.RemovedChars);
    QString line;
    if (plan.Kind == TKind::OntoStored)
        line = QStringLiteral("・メモ「%1」に、保存されていなかった %2を復元しました。").arg(title, amount);
    else if (title.isNull())
        line = QStringLiteral("・メモファイルから削除されていたメモの%1を、新しいメモ「%2」として一覧の先頭に保存しました。")
                   .arg(amount, newTitle);
    else
        line = QStringLiteral("・メモ「%1」は、ほかのプログラムによって内容が変更されていたため、%2を反映した内容を、"
                              "新しいメモ「%3」として一覧の先頭に保存しました。")
                   .arg(title, amount, newTitle);
    if (plan.Damaged)
        line += QStringLiteral("\n　（編集の記録の一部が壊れていたため、壊れた箇所より前の変更だけを復元しました。）");
    return line;
}

} // namespace

// Journals left behind are recovered, and the journal of this run is started.
void TfrmMain::StartEditJournal(const QString& memoFolder, const QUuid& storeId)
{
    if (!EditJournalEnabled)
        return;
    RecoverEditJournals(memoFolder, storeId);
    FEditJournal = std::make_unique<TEditJournal>(memoFolder, storeId);
}

// Each journal left behind is replayed onto its memo, or kept as a new memo when the memo's text
// changed since; the user is told what was recovered once the window shows. A journal that cannot
// be used is removed; one of another memo store is left alone. A failure never stops the start:
// the journal stays for the next start.
void TfrmMain::RecoverEditJournals(const QString& memoFolder, const QUuid& storeId)
{
    using TKind = TJournalRecovery::TKind;
    QStringList lines;
    for (const auto& [memoId, path] : EditJournalFiles(memoFolder)) {
        try {
            const std::optional<TEditJournalFile> journal = ReadEditJournal(path);
            if (!journal) {
                // Cut inside its header: nothing of it was ever complete.
                if (QFileInfo(path).size() < JournalFormat::HeaderBytes)
                    QFile::remove(path);
                continue;
            }
            std::unique_ptr<TDocument> stored;
            std::optional<QByteArray> storedText;
            if (TDocument::Exists(memoId)) {
                stored = TDocument::FindById(memoId);
                storedText = stored->ContentUtf8();
            } else if (TTrash::Contains(memoId)) {
                // Deleted by the user: its changes went with it.
                QFile::remove(path);
                continue;
            }
            const TJournalRecovery plan = PlanJournalRecovery(*journal, storeId, storedText);
            if (plan.Kind == TKind::Foreign)
                continue;
            QString newTitle;
            if (plan.Kind == TKind::OntoStored) {
                TDocument* document = stored.get();
                document->SetContentUtf8(plan.Text);
                TDataBaseCommon::Transaction([document] { document->Update(); });
            } else if (plan.Kind == TKind::AsNewMemo) {
                newTitle = stored ? QStringLiteral("%1（復元）").arg(stored->Title())
                                  : QStringLiteral("復元したメモ %1").arg(QDateTime::currentDateTime().toString(
                                        QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                TDocument document;
                document.SetTitle(newTitle);
                document.SetContentUtf8(plan.Text);
                TDataBaseCommon::Transaction([&document] { document.Save(); });
            }
            if (plan.Kind == TKind::OntoStored || plan.Kind == TKind::AsNewMemo)
                lines.append(RecoveredLine(stored ? stored->Title() : QString(), plan, newTitle));
            QFile::remove(path);
        } catch (const std::exception&) {
            // Left for the next start.
        }
    }
    if (lines.isEmpty())
        return;
    const QString text = QStringLiteral("前回、プログラムは編集内容を保存する前に終了しました。保存されていなかった編集を復元しました。\n\n%1")
                             .arg(lines.join(QLatin1Char('\n')));
    QTimer::singleShot(0, this, [text] { ShowInfoMessage(text); });
}

void TfrmMain::ConnectEditJournal()
{
    connect(edtMain, &TMemoEditor::TextInserted, this, [this](long position, QByteArrayView bytes) {
        if (FEditJournal && FEditingDocument)
            FEditJournal->Insert(FEditingDocument->Id(), position, bytes);
    });
    connect(edtMain, &TMemoEditor::TextRemoved, this, [this](long position, long length) {
        if (FEditJournal && FEditingDocument)
            FEditJournal->Remove(FEditingDocument->Id(), position, length);
    });
}

// Document's text as stored is Text, and the editor shows it unchanged: its journal starts afresh.
void TfrmMain::BeginEditJournal(const TDocument& document, const QByteArray& text)
{
    if (FEditJournal)
        FEditJournal->Begin(document.Id(), text);
}

// A failure to write the journal is told once per failure, at a moment the user is not typing.
void TfrmMain::ShowEditJournalError()
{
    if (!FEditJournal)
        return;
    const QString error = FEditJournal->TakeError();
    if (!error.isEmpty())
        ShowErrorMessage(QStringLiteral("%1\nプログラムが異常終了すると、最後の保存のあとの編集は失われます。").arg(error));
}

void TfrmMain::EndEditJournal()
{
    FEditJournal.reset();
}
