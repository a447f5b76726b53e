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
#include "storage/MStores.h"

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

// Titles as people write them: the date-and-time title a new memo gets, and Japanese words.
QString TitleFor(int index)
{
    static const char16_t* const words[] = {u"買い物リスト", u"会議メモ",   u"読書記録",       u"旅行の計画",
                                            u"アイデア",     u"TODO 今週", u"レシピ：カレー", u"連絡先"};
    if (index % 2 == 0) {
        const int minutes = index / 2;
        return QStringLiteral("2026-%1-%2 %3:%4:00")
            .arg(1 + minutes / 40000 % 12, 2, 10, QLatin1Char('0'))
            .arg(1 + minutes / 1440 % 28, 2, 10, QLatin1Char('0'))
            .arg(minutes / 60 % 24, 2, 10, QLatin1Char('0'))
            .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return QString::fromUtf16(words[index / 2 % std::size(words)]) + QStringLiteral(" %1").arg(index);
}

void CreateListingFile(const QString& path)
{
    TSqlConnection connection;
    OpenMemoStore(connection, path);
    connection.ExecSQL(QStringLiteral("BEGIN;"));
    TSqlStatement insertDocument(connection,
                                 "INSERT INTO documents(title, sort_order) VALUES(:Title, :SortOrder);");
    TSqlStatement insertContent(connection, "INSERT INTO contents(id, content) VALUES(:Id, :Content);");
    for (int index = 1; index <= MemoCount; ++index) {
        insertDocument.Reset();
        insertDocument.Bind(":Title", TitleFor(index));
        insertDocument.Bind(":SortOrder", index);
        insertDocument.Execute();
        insertContent.Reset();
        insertContent.Bind(":Id", index);
        insertContent.Bind(":Content", QStringLiteral("メモ %1\r\n- 項目\r\n").arg(index));
        insertContent.Execute();
    }
    connection.ExecSQL(QStringLiteral("COMMIT;"));
    CloseMemoStore(connection);
}

// About 1 MB of UTF-8: Japanese and ASCII mixed, CR LF line ends.
QString WriteBackText()
{
    QString text;
    qsizetype utf8Bytes = 0;
    for (int line = 1; utf8Bytes < WriteBackBytes; ++line) {
        const QString row =
            QStringLiteral("%1. 今日の作業メモ: review the storage layer, 日本語と English を混ぜた行です。\r\n")
                .arg(line);
        utf8Bytes += row.toUtf8().size();
        text += row;
    }
    return text;
}

// writeback.txt holds the memo's text, writeback-b.txt the same text after one character typed
// at its start, so every page of the stored text changes between the two; writeback-a.db holds
// the memo with the first text and is never changed.
void CreateWriteBackFiles(const QDir& dir)
{
    const QString text = WriteBackText();
    const std::pair<QString, QString> files[] = {{QStringLiteral("writeback.txt"), text},
                                                 {QStringLiteral("writeback-b.txt"), QStringLiteral("x") + text}};
    for (const auto& [name, contents] : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(contents.toUtf8()) < 0)
            throw EDatabaseError(QStringLiteral("Cannot write %1").arg(file.fileName()));
    }
    TSqlConnection connection;
    OpenMemoStore(connection, dir.filePath(QStringLiteral("writeback-a.db")));
    TDocument document;
    document.SetTitle(QStringLiteral("大きなメモ"));
    document.SetContent(text);
    document.Save();
    // Write the memo back twice, so the file is in the state of a memo written back often: the
    // pages of the previous text are free for the next write-back and the file does not grow.
    document.SetContent(files[1].second);
    TDataBaseCommon::Transaction([&] { document.Update(); });
    document.SetContent(text);
    TDataBaseCommon::Transaction([&] { document.Update(); });
    CloseMemoStore(connection);
}

QString ReadUtf8File(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Start-up: open memo.db, load every memo and fill the title list's model.
void BM_StartupListing(benchmark::State& state)
{
    const QString path = QDir(DataDir).filePath(QStringLiteral("memo.db"));
    for (auto _ : state) {
        TSqlConnection connection;
        OpenMemoStore(connection, path);
        const TDocumentList list = TDocument::AllOrderBySortOrderDesc();
        QStringList titles;
        titles.reserve(qsizetype(list.size()));
        for (const auto& document : list)
            titles.append(document->Title());
        QStringListModel model;
        model.setStringList(titles);
        benchmark::DoNotOptimize(model.rowCount());
        CloseMemoStore(connection);
        if (list.size() != MemoCount)
            state.SkipWithError("memo.db does not hold 100,000 memos");
    }
    state.SetItemsProcessed(state.iterations() * MemoCount);
}

// The listing alone on an open connection, whose page cache is warm after the first run.
void BM_ListingWarm(benchmark::State& state)
{
    TSqlConnection connection;
    OpenMemoStore(connection, QDir(DataDir).filePath(QStringLiteral("memo.db")));
    for (auto _ : state) {
        const TDocumentList list = TDocument::AllOrderBySortOrderDesc();
        benchmark::DoNotOptimize(list.data());
    }
    CloseMemoStore(connection);
    state.SetItemsProcessed(state.iterations() * MemoCount);
}

// Write-back of a 1 MB memo: the editor's text into the record, Update in one transaction. The
// text alternates between the two versions, so each write-back rewrites the whole text as after
// a real edit near its start (SQLite skips pages whose bytes are unchanged).
void BM_WriteBack(benchmark::State& state)
{
    const QDir dir(DataDir);
    const QString texts[] = {ReadUtf8File(dir.filePath(QStringLiteral("writeback-b.txt"))),
                             ReadUtf8File(dir.filePath(QStringLiteral("writeback.txt")))};
    const QString workPath = dir.filePath(QStringLiteral("writeback.db"));
    QFile::remove(workPath);
    if (texts[0].isEmpty() || texts[1].isEmpty()
        || !QFile::copy(dir.filePath(QStringLiteral("writeback-a.db")), workPath)) {
        state.SkipWithError("the write-back files are missing");
        return;
    }
    TSqlConnection connection;
    OpenMemoStore(connection, workPath);
    const std::unique_ptr<TDocument> document = TDocument::FindById(1);
    std::size_t round = 0;
    for (auto _ : state) {
        // A fresh copy, as the editor hands over its text each time.
        const QString& text = texts[round++ % 2];
        document->SetContent(QString(text.constData(), text.size()));
        TDataBaseCommon::Transaction([&] { document->Update(); });
    }
    CloseMemoStore(connection);
    state.SetBytesProcessed(qint64(state.iterations()) * texts[1].toUtf8().size());
}

BENCHMARK(BM_StartupListing)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ListingWarm)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_WriteBack)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

int main(int argc, char** argv)
{
    // Take --data-dir out of the arguments before the benchmark library sees them.
    std::vector<char*> args;
    for (int index = 0; index < argc; ++index) {
        constexpr const char* option = "--data-dir=";
        if (std::strncmp(argv[index], option, std::strlen(option)) == 0)
            DataDir = QString::fromLocal8Bit(argv[index] + std::strlen(option));
        else
            args.push_back(argv[index]);
    }
    int argCount = static_cast<int>(args.size());
    args.push_back(nullptr);

    QTemporaryDir tempDir;
    if (DataDir.isEmpty())
        DataDir = tempDir.path();
    try {
        QDir().mkpath(DataDir);
        const QDir dir(DataDir);
        if (!QFile::exists(dir.filePath(QStringLiteral("memo.db"))))
            CreateListingFile(dir.filePath(QStringLiteral("memo.db")));
        if (!QFile::exists(dir.filePath(QStringLiteral("writeback-a.db"))))
            CreateWriteBackFiles(dir);
    } catch (const EDatabaseError& error) {
        std::cerr << "Cannot prepare the benchmark files: " << error.what() << '\n';
        return 1;
    }

    benchmark::Initialize(&argCount, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
