// SPDX-License-Identifier: MIT
// The memo commands on a store of 100,000 memos, each set beside the sqlite3 tool running the
// same statements on the same file: new memo, rename, delete (with the reload of the list), and
// dragging the last row onto the first (100,000 sort orders rewritten in one transaction).
//
// The window runs on Qt's offscreen platform with dialogs that answer at once. For each command
// the statements the window runs are recorded once (SQLite's statement trace, with the values
// bound), then, repetition after repetition, the window's command and the tool on a fresh copy of
// the same file run in turn. Our time is the command from its start until the window is idle
// again; the tool's is the whole process, and its start-up alone (open the file, SELECT 1) is
// measured in the same turn, so the net time (tool minus start-up) is shown too.
//
// Usage: memo_commands_bench [DATA_DIR] [REPETITIONS]   (defaults: a temporary folder, 5)
#include "app/Dialogs.h"
#include "app/FMain.h"
#include "app/TitleListBox.h"
#include "storage/MStores.h"

#include <QDialog>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int MemoCount = 100000;

// Answers every question at once: a new title for an input box, OK for a confirmation.
class TAnsweringDialogs : public TDialogs
{
public:
    TModalResult MessageDlg(QWidget*, const QString&, TMsgDlgType, TMsgDlgButtons) override { return TModalResult::mrOk; }
    void MessageBeep(TMsgDlgType) override {}
    bool InputQuery(QWidget*, const QString&, const QString&, QString& value) override
    {
        value = QStringLiteral("改名したメモ %1").arg(++FCount);
        return true;
    }
    bool SelectDirectory(QWidget*, const QString&, QString&) override { return false; }
    bool OpenFiles(QWidget*, const QString&, const QString&, QStringList&) override { return false; }
    bool SaveFile(QWidget*, const QString&, const QString&, QString&) override { return false; }
    bool ChooseFont(QWidget*, QFont&) override { return false; }
    bool ChooseColor(QWidget*, QColor&) override { return false; }
    int ShowModal(QDialog&) override { return QDialog::Rejected; }

private:
    int FCount = 0;
};

void CreateStore(const QString& path)
{
    TSqlConnection connection;
    OpenMemoStore(connection, path);
    connection.ExecSQL(QStringLiteral("BEGIN;"));
    {
    TSqlStatement document(connection, "INSERT INTO documents(title, sort_order) VALUES(:Title, :SortOrder);");
    TSqlStatement content(connection, "INSERT INTO contents(id, content) VALUES(:Id, :Content);");
    for (int i = 1; i <= MemoCount; ++i) {
        document.Reset();
        document.Bind(":Title", QStringLiteral("メモ %1 買い物リスト").arg(i));
        document.Bind(":SortOrder", i);
        document.Execute();
        content.Reset();
        content.Bind(":Id", i);
        content.Bind(":Content", QStringLiteral("メモ %1\r\n- 項目\r\n").arg(i));
        content.Execute();
    }
    }
    connection.ExecSQL(QStringLiteral("COMMIT;"));
    CloseMemoStore(connection);
}

// Records the statements a connection runs, values bound, as a script for the tool.
struct TStatementLog
{
    QByteArray Script;
    static int OnStatement(unsigned, void* context, void* statement, void*)
    {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql) {
            QByteArray& script = static_cast<TStatementLog*>(context)->Script;
            script += sql;
            if (!script.endsWith(';'))
                script += ';';
            script += '\n';
        }
        sqlite3_free(sql);
        return 0;
    }
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void CopyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    QFile::remove(to + QStringLiteral("-journal"));
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s", qPrintable(from));
}

// Wall time of the tool, in milliseconds, running Script on File (output discarded).
double RunTool(const QString& file, const QString& script)
{
    QProcess tool;
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardInputFile(script);
    QElapsedTimer clock;
    clock.start();
    tool.start(QStringLiteral("sqlite3"), {file});
    tool.waitForFinished(-1);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (tool.exitCode() != 0)
        qFatal("sqlite3 failed on %s", qPrintable(script));
    return ms;
}

struct TCommand
{
    const char* Name;
    std::function<void(TfrmMain&)> Prepare; // not timed
    std::function<void(TfrmMain&)> Run;      // timed
};

void Drop(TTitleListBox* list, int row)
{
    QMimeData data;
    data.setData(TTitleListBox::RowMimeType, "0");
    const QPoint at = list->ItemRect(row).center();
    list->BeginRowDrag();
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    list->EndRowDrag();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir temporary;
    const QString data = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const int repetitions = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    qputenv("XDG_CONFIG_HOME", (data + QStringLiteral("/home")).toLocal8Bit());
    // The offscreen platform says at every window that it cannot pass size hints on.
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.contains(QLatin1String("propagateSizeHints")))
                previous(type, context, message);
        });
    QApplication app(argc, argv);
    TAnsweringDialogs dialogs;
    SetDialogs(&dialogs);

    const QString folder = data + QStringLiteral("/home/JQW/Velumora");
    QDir().mkpath(folder);
    const QString pristine = data + QStringLiteral("/memos-100000.db");
    if (!QFile::exists(pristine)) {
        std::fprintf(stderr, "creating %s ...\n", qPrintable(pristine));
        CreateStore(pristine);
    }
    const QString memoFile = folder + QStringLiteral("/memo.db");
    const QString toolFile = data + QStringLiteral("/tool.db");
    const QString startScript = data + QStringLiteral("/start.sql");
    {
        QFile start(startScript);
        start.open(QIODevice::WriteOnly);
        start.write("SELECT 1;\n");
    }
    const QByteArray pragmas = "PRAGMA locking_mode = NORMAL; PRAGMA cache_size = 10000; PRAGMA synchronous = FULL; "
                               "PRAGMA journal_mode = DELETE; PRAGMA foreign_keys = ON;\n";

    auto action = [](TfrmMain& window, const char* name) {
        window.findChild<QAction*>(QLatin1String(name))->trigger();
        QCoreApplication::processEvents();
    };
    auto list = [](TfrmMain& window) { return window.findChild<TTitleListBox*>(QStringLiteral("lsbTitle")); };
    const TCommand commands[] = {
        {"new memo", nullptr, [&](TfrmMain& w) { action(w, "actAdd"); }},
        {"rename", nullptr, [&](TfrmMain& w) { action(w, "actChangeTitle"); }},
        {"delete, with the reload of the list", nullptr, [&](TfrmMain& w) { action(w, "actDelete"); }},
        {"drag the last row onto the first",
         [&](TfrmMain& w) {
             TTitleListBox* l = list(w);
             l->SetItemIndex(l->Count() - 1);
             w.ShowSelectedDocument();
             l->scrollToTop();
             QCoreApplication::processEvents();
         },
         [&](TfrmMain& w) {
             Drop(list(w), 0);
             QCoreApplication::processEvents();
         }},
    };

    std::printf("%d memos, median of %d runs, ms; ratio = ours / sqlite3, net r. = ours / (sqlite3 - its start-up)\n",
                MemoCount, repetitions);
    std::printf("%-40s %10s %10s %10s %10s %8s %8s\n", "command", "ours", "sqlite3", "start-up", "net", "ratio", "net r.");
    for (const TCommand& command : commands) {
        const QString script = data + QStringLiteral("/%1.sql").arg(QString::fromLatin1(command.Name).section(u',', 0, 0).replace(u' ', u'-'));
        std::vector<double> ours, tool, start;
        for (int rep = 0; rep <= repetitions; ++rep) {
            CopyFile(pristine, memoFile);
            auto window = std::make_unique<TfrmMain>();
            window->show();
            QCoreApplication::processEvents();
            if (command.Prepare)
                command.Prepare(*window);
            TStatementLog log;
            if (rep == 0) // recorded once, untimed
                sqlite3_trace_v2(MemoConnection->Handle(), SQLITE_TRACE_STMT, &TStatementLog::OnStatement, &log);
            QElapsedTimer clock;
            clock.start();
            command.Run(*window);
            const double ms = clock.nsecsElapsed() / 1e6;
            if (rep == 0) {
                sqlite3_trace_v2(MemoConnection->Handle(), 0, nullptr, nullptr);
                QFile out(script);
                out.open(QIODevice::WriteOnly);
                out.write(pragmas + log.Script);
            }
            window.reset();
            // The tool's turn, on a fresh copy of the same file, right after ours.
            CopyFile(pristine, toolFile);
            const double toolMs = RunTool(toolFile, script);
            CopyFile(pristine, toolFile);
            const double startMs = RunTool(toolFile, startScript);
            if (rep == 0)
                continue; // warm-up
            ours.push_back(ms);
            tool.push_back(toolMs);
            start.push_back(startMs);
        }
        const double o = Median(ours), t = Median(tool), s = Median(start);
        std::printf("%-40s %10.1f %10.1f %10.1f %10.1f %8.2f %8.2f\n", command.Name, o, t, s, t - s, o / t, o / std::max(t - s, 0.001));
        std::fflush(stdout);
    }
    SetDialogs(nullptr);
    return 0;
}
