// SPDX-License-Identifier: MIT
// Every modal question the program asks goes through TDialogs: message boxes, input boxes and the
// file, folder, font and colour dialogs. The program installs TQtDialogs, which shows Qt dialogs;
// tests install a scripted one that answers by script and records what was asked.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbRetry = 16, mbSave = 32, mbDiscard = 64 };
using TMsgDlgButtons = unsigned;

enum class TModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo, mrRetry, mrSave, mrDiscard };

class TDialogs
{
public:
    virtual ~TDialogs() = default;

    // A modal message box with the given icon kind and buttons; returns the button chosen
    // (mrCancel when the box is closed without one). OK is the default button, else Yes.
    virtual TModalResult MessageDlg(QWidget* parent, const QString& text, TMsgDlgType type,
                                    TMsgDlgButtons buttons) = 0;
    // Plays the platform's message sound for a kind of message.
    virtual void MessageBeep(TMsgDlgType type) = 0;
    // A one-line input box; Value holds the initial text and, on OK, the answer.
    virtual bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                            QString& value) = 0;
    // Folder choice; Directory holds the initial folder and, on OK, the chosen one.
    virtual bool SelectDirectory(QWidget* parent, const QString& caption, QString& directory) = 0;
    // Choice of files to open; on OK Files holds full paths.
    virtual bool OpenFiles(QWidget* parent, const QString& caption, const QString& filter,
                           QStringList& files) = 0;
    // Choice of a file to write; File holds the suggested path and, on OK, the chosen one.
    virtual bool SaveFile(QWidget* parent, const QString& caption, const QString& filter,
                          QString& file) = 0;
    // Choice of a fixed-pitch font, without effects; Font holds the initial font and, on OK, the
    // chosen one.
    virtual bool ChooseFont(QWidget* parent, QFont& font) = 0;
    // Color holds the initial colour and, on OK, the chosen one.
    virtual bool ChooseColor(QWidget* parent, QColor& color) = 0;
    // Shows one of the program's own forms modally and returns its modal result: QDialog::Accepted
    // or Rejected for a form with OK and Cancel, else the code the form ended with (the replace
    // confirmation's 6, 7, 2 or 14).
    virtual int ShowModal(QDialog& dialog) = 0;
};

// The dialogs in use. Never null: TQtDialogs unless a test installed another.
TDialogs& Dialogs();
// Installs Dialogs (not owned; null restores the Qt dialogs). Returns the previous one.
TDialogs* SetDialogs(TDialogs* dialogs);

// The real dialogs of Qt.
class TQtDialogs : public TDialogs
{
public:
    TModalResult MessageDlg(QWidget* parent, const QString& text, TMsgDlgType type,
                            TMsgDlgButtons buttons) override;
    void MessageBeep(TMsgDlgType type) override;
    bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                    QString& value) override;
    bool SelectDirectory(QWidget* parent, const QString& caption, QString& directory) override;
    bool OpenFiles(QWidget* parent, const QString& caption, const QString& filter,
                   QStringList& files) override;
    bool SaveFile(QWidget* parent, const QString& caption, const QString& filter,
                  QString& file) override;
    bool ChooseFont(QWidget* parent, QFont& font) override;
    bool ChooseColor(QWidget* parent, QColor& color) override;
    int ShowModal(QDialog& dialog) override;
};
