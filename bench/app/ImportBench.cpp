// SPDX-License-Identifier: MIT
// Times one import of files by the main window, as the import command runs it: the files read and
// decoded, each stored in its own transaction and put on top of the list.
//
// Usage: import_bench HOME LIST    (HOME: the settings folder's home, made fresh by the caller;
//                                   LIST: a file naming the files to import, one full path a line)
// Prints the milliseconds of the import alone; exits with 1 when a message box was shown.
#include "app/Dialogs.h"
#include "app/FMain.h"

#include <QDialog>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

// Answers the import dialog with the files of the list and counts every other question.
class TBenchDialogs : public TDialogs
{
public:
    QStringList Files;
    int Messages = 0;

    TModalResult MessageDlg(QWidget*, const QString& text, TMsgDlgType, TMsgDlgButtons) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        ++Messages;
        return TModalResult::mrOk;
    }
    void MessageBeep(TMsgDlgType) override {}
    bool InputQuery(QWidget*, const QString&, const QString&, QString&) override { return false; }
    bool SelectDirectory(QWidget*, const QString&, QString&) override { return false; }
    bool OpenFiles(QWidget*, const QString&, const QString&, QStringList& files) override
    {
        files = Files;
        return true;
    }
    bool SaveFile(QWidget*, const QString&, const QString&, QString&) override { return false; }
    bool ChooseFont(QWidget*, QFont&) override { return false; }
    bool ChooseColor(QWidget*, QColor&) override { return false; }
    int ShowModal(QDialog&) override { return QDialog::Rejected; }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: import_bench HOME LIST\n");
        return 2;
    }
    qputenv("XDG_CONFIG_HOME", argv[1]);
    QApplication app(argc, argv);
    TBenchDialogs dialogs;
    SetDialogs(&dialogs);
    QFile list(QString::fromLocal8Bit(argv[2]));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return 2;
    QTextStream lines(&list);
    while (!lines.atEnd())
        if (const QString line = lines.readLine(); !line.isEmpty())
            dialogs.Files.append(line);

    double milliseconds = 0;
    {
        TfrmMain window;
        window.show();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        window.findChild<QAction*>(QStringLiteral("actImport"))->trigger();
        milliseconds = double(clock.nsecsElapsed()) / 1e6;
    }
    SetDialogs(nullptr);
    std::printf("%.3f\n", milliseconds);
    return dialogs.Messages == 0 ? 0 : 1;
}
