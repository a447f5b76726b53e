// SPDX-License-Identifier: MIT
// The progress of one import of files. Its dialog, "ヴェルモラへのインポート", shows once the import
// has run ShowDelay milliseconds: the file count, the file being read and a cancel button. Files
// are read on a thread of their own while the window goes on painting; until the dialog shows, the
// user's input to the window waits, and once it shows the dialog keeps it from the main window.
#pragma once

#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

class TImportProgress
{
public:
    TImportProgress(QWidget* parent, int fileCount);
    ~TImportProgress();
    TImportProgress(const TImportProgress&) = delete;
    TImportProgress& operator=(const TImportProgress&) = delete;

    // File Index (from 0) of the count begins: the dialog shows its path.
    void Begin(int index, const QString& path);
    // Runs Read on a thread of its own and keeps the events flowing until it returns. Returns what
    // Read returns and throws what it throws. Read must touch no widget and no database.
    QString Run(const std::function<QString()>& read);
    // The user chose Cancel (or closed the dialog).
    bool WasCanceled() const;
    // Hides the dialog, before a message about the import is shown.
    void Close();

    // How long an import runs before its dialog shows, in milliseconds.
    static int ShowDelay;

private:
    void ProcessEvents(bool wait);

    QProgressDialog* FDialog; // owned here; parented to the window so that it is centred on it
    int FFileCount;
};
