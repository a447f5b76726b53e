// SPDX-License-Identifier: MIT
// The replace command of the real window (offscreen) on one memo: from "実行(&E)", answered
// "すべてはい(&A)" at the first question, with the caret at the start, until the text is replaced
// in the editor and painted. Prints the milliseconds, so that bench/search/replace_compare.sh
// can time it beside sed; with --out, writes the text after the replace to OUT as well.
//
// usage: replace-bench FILE PATTERN REPLACEMENT [--regex] [--out OUT]   (FILE: UTF-8, the memo's text)
#include "app/Dialogs.h"
#include "app/FMain.h"
#include "app/MemoEditor.h"
#include "app/Platform.h"
#include "search/FReplaceConfirmDialog.h"
#include "search/FReplaceDialog.h"
#include "storage/MStores.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace {

// Every question is answered "すべてはい(&A)"; anything else would be a fault of the run.
class TYesToAll : public TQtDialogs
{
public:
    int ShowModal(QDialog&) override
    {
        ++Questions;
        return TfrmReplaceConfirmDialog::mrYesToAll;
    }
    TModalResult MessageDlg(QWidget*, const QString& text, TMsgDlgType, TMsgDlgButtons) override
    {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        Failed = true;
        return TModalResult::mrOk;
    }
    void MessageBeep(TMsgDlgType) override {}
    int Questions = 0;
    bool Failed = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    PrepareLargeBuffers(); // as the program does
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fputs("usage: replace-bench FILE PATTERN REPLACEMENT [--regex] [--out OUT]\n", stderr);
        return 2;
    }
    bool regex = false;
    const char* out = nullptr;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--regex") == 0)
            regex = true;
        else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray text = file.readAll();

    const QString folder = home.path() + QStringLiteral("/JQW/Velumora");
    QDir().mkpath(folder);
    {
        TSqlConnection connection;
        OpenMemoStore(connection, folder + QStringLiteral("/memo.db"));
        {
            TSqlStatement document(connection, "INSERT INTO documents(title, sort_order) VALUES('memo', 1);");
            document.Execute();
            TSqlStatement content(connection, "INSERT INTO contents(id, content) VALUES(last_insert_rowid(), :Content);");
            content.BindUtf8(":Content", text);
            content.Execute();
        }
        CloseMemoStore(connection);
    }

    TYesToAll answers;
    SetDialogs(&answers);
    TfrmMain window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto* editor = window.findChild<TMemoEditor*>(QStringLiteral("edtMain"));
    editor->LoadRestOfText();
    QCoreApplication::processEvents();
    editor->SetSelStart(0);
    window.findChild<QAction*>(QStringLiteral("actReplace"))->trigger();
    auto* dialog = window.findChild<TfrmReplaceDialog*>();
    dialog->edtFind->setText(QString::fromUtf8(argv[2]));
    dialog->edtReplace->setText(QString::fromUtf8(argv[3]));
    dialog->ckbRegularExpression->setChecked(regex);
    const QByteArray before = editor->TextUtf8();

    QElapsedTimer clock;
    clock.start();
    dialog->btnExecute->click();
    QCoreApplication::processEvents();
    const double ms = double(clock.nsecsElapsed()) / 1e6;

    if (answers.Failed || answers.Questions != 1 || editor->TextUtf8() == before) {
        std::fprintf(stderr, "the replace did not run as asked (%d questions)\n", answers.Questions);
        return 1;
    }
    if (out) {
        QFile result(QString::fromLocal8Bit(out));
        if (!result.open(QIODevice::WriteOnly) || result.write(editor->TextUtf8()) < 0)
            return 1;
    }
    std::printf("%.1f\n", ms);
    SetDialogs(nullptr);
    return 0;
}
