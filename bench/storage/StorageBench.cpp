// SPDX-License-Identifier: MIT
// The two storage paths the user waits for: listing every memo at start-up, and writing a large
// memo back. bench/storage/compare.sh runs the sqlite3 tool on the same files for comparison.
//
// Usage: storage_bench [--data-dir=DIR] [benchmark options]
// DIR receives memo.db (100,000 memos), writeback-a.db (one memo), writeback.txt (its 1 MB text
// in UTF-8) and writeback-b.txt (the text after an edit); they are created when missing and
// reused otherwise. writeback.db is the copy of writeback-a.db that the write-back changes.
// Without the option a temporary folder is used.
#include "storage/MDocument.h"
#include "storage/MSchema.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QStringListModel>
#include <QTemporaryDir>

#include <cstring>
#include <utility>
#include <iostream>
#include <vector>

namespace {

constexpr int MemoCount = 100000;
constexpr qsizetype WriteBackBytes = 1024 * 1024;

QString DataDir;

void CreateTables(TSqlConnection& Connection)
{
    Connection.ExecSQL(TDocument::GetSqlForCreateTable());
    Connection.ExecSQL(TDocument::GetSqlForCreateTable2());
    Connection.ExecSQL(TSchemata::GetSqlForCreateTable());
}

// Titles as people write them: the date-and-time title a new memo gets, and Japanese words.
QString TitleFor(int Index)
{
    static const char16_t* const Words[] = {u"買い物リスト", u"会議メモ",   u"読書記録",       u"旅行の計画",
                                            u"アイデア",     u"TODO 今週", u"レシピ：カレー", u"連絡先"};
    if (Index % 2 == 0) {
        const int Minutes = Index / 2;
        return QStringLiteral("2026-%1-%2 %3:%4:00")
            .arg(1 + Minutes / 40000 % 12, 2, 10, QLatin1Char('0'))
            .arg(1 + Minutes / 1440 % 28, 2, 10, QLatin1Char('0'))
            .arg(Minutes / 60 % 24, 2, 10, QLatin1Char('0'))
            .arg(Minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return QString::fromUtf16(Words[Index / 2 % std::size(Words)]) + QStringLiteral(" %1").arg(Index);
}

void CreateListingFile(const QString& Path)
{
    TSqlConnection Connection;
    Connection.SetDataBase(Path);
    Connection.Connect();
    CreateTables(Connection);
    Connection.ExecSQL(QStringLiteral("BEGIN;"));
    TSqlStatement InsertDocument(Connection,
                                 "INSERT INTO documents(title, sort_order) VALUES(:Title, :SortOrder);");
    TSqlStatement InsertContent(Connection, "INSERT INTO contents(id, content) VALUES(:Id, :Content);");
    for (int Index = 1; Index <= MemoCount; ++Index) {
        InsertDocument.Reset();
        InsertDocument.Bind(":Title", TitleFor(Index));
        InsertDocument.Bind(":SortOrder", Index);
        InsertDocument.Execute();
        InsertContent.Reset();
        InsertContent.Bind(":Id", Index);
        InsertContent.Bind(":Content", QStringLiteral("メモ %1\r\n- 項目\r\n").arg(Index));
        InsertContent.Execute();
    }
    Connection.ExecSQL(QStringLiteral("COMMIT;"));
}

// About 1 MB of UTF-8: Japanese and ASCII mixed, CR LF line ends.
QString WriteBackText()
{
    QString Text;
    qsizetype Utf8Bytes = 0;
    for (int Line = 1; Utf8Bytes < WriteBackBytes; ++Line) {
        const QString Row =
            QStringLiteral("%1. 今日の作業メモ: review the storage layer, 日本語と English を混ぜた行です。\r\n")
                .arg(Line);
        Utf8Bytes += Row.toUtf8().size();
        Text += Row;
    }
    return Text;
}

// writeback.txt holds the memo's text, writeback-b.txt the same text after one character typed
// at its start, so every page of the stored text changes between the two; writeback-a.db holds
// the memo with the first text and is never changed.
void CreateWriteBackFiles(const QDir& Dir)
{
    const QString Text = WriteBackText();
    const std::pair<QString, QString> Files[] = {{QStringLiteral("writeback.txt"), Text},
                                                 {QStringLiteral("writeback-b.txt"), QStringLiteral("x") + Text}};
    for (const auto& [Name, Contents] : Files) {
        QFile File(Dir.filePath(Name));
        if (!File.open(QIODevice::WriteOnly) || File.write(Contents.toUtf8()) < 0)
            throw EDatabaseError(QStringLiteral("Cannot write %1").arg(File.fileName()));
    }
    TSqlConnection Connection;
    Connection.SetDataBase(Dir.filePath(QStringLiteral("writeback-a.db")));
    Connection.Connect();
    CreateTables(Connection);
    MemoConnection = &Connection;
    TDocument Document;
    Document.SetTitle(QStringLiteral("大きなメモ"));
    Document.SetContent(Text);
    Document.Save();
    // Write the memo back twice, so the file is in the state of a memo written back often: the
    // pages of the previous text are free for the next write-back and the file does not grow.
    Document.SetContent(Files[1].second);
    TDataBaseCommon::Transaction([&] { Document.Update(); });
    Document.SetContent(Text);
    TDataBaseCommon::Transaction([&] { Document.Update(); });
    MemoConnection = nullptr;
}

QString ReadUtf8File(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(File.readAll());
}

// Start-up: open memo.db, load every memo and fill the title list's model.
void BM_StartupListing(benchmark::State& State)
{
    const QString Path = QDir(DataDir).filePath(QStringLiteral("memo.db"));
    for (auto _ : State) {
        TSqlConnection Connection;
        Connection.SetDataBase(Path);
        Connection.Connect();
        MemoConnection = &Connection;
        const TDocumentList List = TDocument::AllOrderBySortOrderDesc();
        QStringList Titles;
        Titles.reserve(qsizetype(List.size()));
        for (const auto& Document : List)
            Titles.append(Document->Title());
        QStringListModel Model;
        Model.setStringList(Titles);
        benchmark::DoNotOptimize(Model.rowCount());
        MemoConnection = nullptr;
        if (List.size() != MemoCount)
            State.SkipWithError("memo.db does not hold 100,000 memos");
    }
    State.SetItemsProcessed(State.iterations() * MemoCount);
}

// The listing alone on an open connection, whose page cache is warm after the first run.
void BM_ListingWarm(benchmark::State& State)
{
    TSqlConnection Connection;
    Connection.SetDataBase(QDir(DataDir).filePath(QStringLiteral("memo.db")));
    Connection.Connect();
    MemoConnection = &Connection;
    for (auto _ : State) {
        const TDocumentList List = TDocument::AllOrderBySortOrderDesc();
        benchmark::DoNotOptimize(List.data());
    }
    MemoConnection = nullptr;
    State.SetItemsProcessed(State.iterations() * MemoCount);
}

// Write-back of a 1 MB memo: the editor's text into the record, Update in one transaction. The
// text alternates between the two versions, so each write-back rewrites the whole text as after
// a real edit near its start (SQLite skips pages whose bytes are unchanged).
void BM_WriteBack(benchmark::State& State)
{
    const QDir Dir(DataDir);
    const QString Texts[] = {ReadUtf8File(Dir.filePath(QStringLiteral("writeback-b.txt"))),
                             ReadUtf8File(Dir.filePath(QStringLiteral("writeback.txt")))};
    const QString WorkPath = Dir.filePath(QStringLiteral("writeback.db"));
    QFile::remove(WorkPath);
    if (Texts[0].isEmpty() || Texts[1].isEmpty()
        || !QFile::copy(Dir.filePath(QStringLiteral("writeback-a.db")), WorkPath)) {
        State.SkipWithError("the write-back files are missing");
        return;
    }
    TSqlConnection Connection;
    Connection.SetDataBase(WorkPath);
    Connection.Connect();
    MemoConnection = &Connection;
    const std::unique_ptr<TDocument> Document = TDocument::FindById(1);
    std::size_t Round = 0;
    for (auto _ : State) {
        // A fresh copy, as the editor hands over its text each time.
        const QString& Text = Texts[Round++ % 2];
        Document->SetContent(QString(Text.constData(), Text.size()));
        TDataBaseCommon::Transaction([&] { Document->Update(); });
    }
    MemoConnection = nullptr;
    State.SetBytesProcessed(qint64(State.iterations()) * Texts[1].toUtf8().size());
}

BENCHMARK(BM_StartupListing)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ListingWarm)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_WriteBack)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

int main(int argc, char** argv)
{
    // Take --data-dir out of the arguments before the benchmark library sees them.
    std::vector<char*> Args;
    for (int Index = 0; Index < argc; ++Index) {
        constexpr const char* Option = "--data-dir=";
        if (std::strncmp(argv[Index], Option, std::strlen(Option)) == 0)
            DataDir = QString::fromLocal8Bit(argv[Index] + std::strlen(Option));
        else
            Args.push_back(argv[Index]);
    }
    int ArgCount = static_cast<int>(Args.size());
    Args.push_back(nullptr);

    QTemporaryDir TempDir;
    if (DataDir.isEmpty())
        DataDir = TempDir.path();
    try {
        QDir().mkpath(DataDir);
        const QDir Dir(DataDir);
        if (!QFile::exists(Dir.filePath(QStringLiteral("memo.db"))))
            CreateListingFile(Dir.filePath(QStringLiteral("memo.db")));
        if (!QFile::exists(Dir.filePath(QStringLiteral("writeback-a.db"))))
            CreateWriteBackFiles(Dir);
    } catch (const EDatabaseError& Error) {
        std::cerr << "Cannot prepare the benchmark files: " << Error.what() << '\n';
        return 1;
    }

    benchmark::Initialize(&ArgCount, Args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
